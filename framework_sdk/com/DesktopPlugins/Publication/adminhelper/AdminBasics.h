// Small helpers that the console pages share. None keeps state.
#pragma once

#include "BasicPage/AdminFrameset.h"
#include "BasicPage/PageContext.h"

/// Nothing happens without a log.
void ReportAdminError(IWASErrorLog* log, std::string_view function, std::wstring_view message,
                      SourceLocation where = SourceLocation::Current());

// Kinds, by their ProgIDs. Case matters in the test.

bool IsDocumentKind(std::wstring_view progId);
/// A name that holds the ProgID prefix already is answered as it is.
SWCharString CompleteKindProgID(std::wstring_view kind);

// Parts of the destination forms

struct FileNameOptions {
    /// "CHECKED" when the file's extension is to be added.
    Markup extensionMark;
    /// "true" or "false": whether there is an `idOption`.
    Markup hasIdOption;
    /// The check box that adds the object's ID.
    Markup idOption;
};

FileNameOptions GetFileNameOptionFlags(std::wstring_view fileName, bool editable, bool withIdOption);
Markup BuildCheckboxRowHTML(LONG value, std::wstring_view name, bool checked, Message<> label, bool enabled);

// Numbers and texts

/// A number of bytes in the largest unit, up to "T", that it fills. A text that is no number is answered as it is.
SWCharString FormatByteSize(std::wstring_view bytes, LCID locale);
SWCharString FormatLocaleInteger(LONG value, LCID locale);
bool IsTraditionalChineseLocale(std::wstring_view languageTag);

SWCharString URLEncodeValue(std::wstring_view text);
SAnsiString ToAnsiString(std::wstring_view text);

/// Appends the list's IDs from its start, separated by commas, to `text`. The list may be null. A failed read ends the
/// handler.
void ObjectRelativeIDsToString(const PageContext& page, SWCharString& text, ISObjectRelativeIDs* ids);
