// What of a submitted form an object holds already. A save is judged by the texts that it changes: a text that was
// stored before the console's rules were what they are now must not block an edit of something else. One thread uses
// what is here.
#pragma once

#include "console/Visit.h"

namespace console {

/// The form without the texts that equal what the object that the request's "id" names holds in the property that the
/// field edits. A request that makes a new object, or whose object cannot be read, keeps the whole form.
Values WithoutStoredTexts(const Visit& visit, const Values& form);

} // namespace console
