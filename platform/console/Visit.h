// One request of a logged-on user, with the reads of the repository that the console's pages share.
// One thread uses it. Whatever fails throws ComError, which the console turns into its error page.
#pragma once

#include "api/Access.h"
#include "console/Http.h"
#include "console/WebSession.h"

namespace console {

using Objects = std::vector<CComPtr<ISInfoObject>>;

struct Visit {
    /// For a logged-on user. What the visit reads counts as read at the version of the page that its form was sent
    /// from, if it was.
    Visit(const Request& request, std::shared_ptr<WebSession> session);

    const Request& request;
    std::shared_ptr<WebSession> session;

    /// The repository of this one request.
    CComPtr<ISObjectRepository> Repository() const { return m_repository; }
    /// The version of the repository that what the visit has read shows, its own saves included.
    LONG ShownVersion() const;
    Objects Query(std::wstring_view query) const;
    /// The object with all its properties, read anew.
    CComPtr<ISInfoObject> Open(LONG id) const;

private:
    CComPtr<ISObjectRepository> m_repository;
};

/// True for the instances of a publication too.
bool IsPublication(ISInfoObject* object) noexcept;
bool IsInstance(ISInfoObject* object);

} // namespace console
