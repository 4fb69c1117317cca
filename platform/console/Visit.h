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
    /// from, if it was. `form` is the key of the form that sent the request or, for a page, of the form that it
    /// carries.
    Visit(const Request& request, std::shared_ptr<WebSession> session, std::wstring form = {});

    const Request& request;
    std::shared_ptr<WebSession> session;

    /// The repository of this one request.
    CComPtr<ISObjectRepository> Repository() const { return m_repository; }
    /// The version of the repository that what the visit has read shows, its own saves included.
    LONG ShownVersion() const;
    Objects Query(std::wstring_view query) const;
    /// The object with all its properties, read anew.
    CComPtr<ISInfoObject> Open(LONG id) const;
    /// The key of the visit's form: the one that sent the request, or the one that its page carries.
    const std::wstring& Form() const noexcept { return m_form; }
    LONG UserId() const;
    /// Keeps what the visit has read, as its page shows it, for the saves from the page's form.
    void KeepShown() const;
    /// The first object that a save from the form made; 0 when none did.
    LONG MadeFrom(std::wstring_view form) const;

private:
    CComPtr<ISObjectRepository> m_repository;
    std::wstring m_form;
};

/// True for the instances of a publication too.
bool IsPublication(ISInfoObject* object) noexcept;
bool IsInstance(ISInfoObject* object);

} // namespace console
