// What the console adds to every page on its way out, the console's own and the plug-ins' alike, so that no template
// repeats it and no form can forget it: the head that all pages share, on each text field the longest text that the
// console takes in it, and in each posted form the response's form values. Threads may share everything here.
#pragma once

#include "console/Http.h"

namespace console {

/// Completes the page of an HTML response: one that names no Content-Type of its own. Anything else is left as it is.
void FinishPage(Response& response);

/// The page with the shared head first in its <head>, with a maxlength on each text field that names what it sends,
/// unless the field has one: the longest text that the console takes under that name, and with the form values as
/// hidden fields just inside each form that is posted. A fragment of a page, which has no <head>, gets no head.
std::string FinishedHtml(std::string_view html, const std::vector<Header>& formValues = {});

} // namespace console
