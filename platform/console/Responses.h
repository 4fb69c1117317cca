// The responses that all of the console's pages are made of.
#pragma once

#include "console/Http.h"
#include "vklib/Inserts.h"

namespace console {

Response Page(const Markup& html, Status status = Status::Ok);
Response Redirect(const OwnUrl& url);

Response ErrorPage(Status status, std::wstring_view reason);
/// The error page of a failed call, with the text of the thread's error info. A change that was refused because
/// another had come first links to the tab that `request`'s form was on, which reads the object anew.
Response FailurePage(HRESULT hr, const Request* request = nullptr);
Status StatusOf(HRESULT hr) noexcept;
/// Refuses a GET of something that changes the repository.
Response PostOnlyPage();
/// Stands for every page of the platform that the stand-in does not have.
Response UnavailablePage();

} // namespace console
