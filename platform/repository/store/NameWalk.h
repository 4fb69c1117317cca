// The names that hold a text, found in the order of listings by seeking through the names of the text's trigrams.
//
// A search for a part of a name walks the names that hold one of the text's trigrams. Where that trigram is common,
// most of its names lack the text; each such name lacks another of the text's trigrams too, and the first name after
// it that holds that one is the nearest that can match. The walk seeks there, so it tests the names that hold several
// of the text's trigrams rather than all the names of one.
#pragma once

struct sqlite3;

namespace repository {

/// Adds to a connection the table-valued function names_holding(trigram, text), with the columns `name_key` and
/// `object`: the rows of `name_trigrams` for that trigram whose folded name holds the folded text, ascending by
/// name_key, then object, or descending where the query asks so. The trigram must be one of the text's. Only
/// statements, not the schema, may use it. Answers SQLite's code.
int AddNameWalk(sqlite3* connection);

} // namespace repository
