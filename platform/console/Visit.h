// One request of a logged-on user, with the reads of the repository that the console's pages share.
// One thread uses it. Whatever fails throws ComError, which the console turns into its error page.
#pragma once

#include "api/Access.h"
#include "console/Http.h"
#include "console/WebSession.h"

namespace console {

using Objects = std::vector<CComPtr<ISInfoObject>>;

struct Visit {
    const Request& request;
    std::shared_ptr<WebSession> session;

    CComPtr<ISObjectRepository> Repository() const;
    Objects Query(std::wstring_view query) const;
    /// The object with all its properties, read anew.
    CComPtr<ISInfoObject> Open(LONG id) const;
};

/// True for the instances of a publication too.
bool IsPublication(ISInfoObject* object) noexcept;
bool IsInstance(ISInfoObject* object);

} // namespace console
