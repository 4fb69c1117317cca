// The base of a plug-in's page about one object.
#pragma once

#include "BasicPage/BasicPage.h"

enum class TabStatus : LONG { Current, Other, Disabled, CurrentAsLink };

class CPluginAdminPage : public CBasicPage {
public:
    /// `object` is the plug-in itself, not the platform object that it wraps.
    explicit CPluginAdminPage(ISInfoObject* object) noexcept : m_pInfoObj(object) {}

    /// For a request that no derived page handles: E_FAIL for a command, the missing-parameter page without one.
    HRESULT HandleRequest(IWASRequest* request, IWASErrorLog* log) override;

    static HRESULT SendRedirect(IWASRequest* request, IWASErrorLog* log, const OwnUrl& url);

    /// The URL of the request's own page with the command action.
    static OwnUrl BuildBasicURL(const PageContext& page);
    /// The same with the action that makes a new object of the kind.
    static OwnUrl BuildNewURL(const PageContext& page, std::wstring_view progId);

    /// The console user's logon session.
    Result<CComPtr<ISLogonSession>> GetVantorSession() const;
    bool IsCurrentUserAdministrator(IWASErrorLog* log) const;

    /// The file types of the object's plug-in, without their asterisks and joined by ";".
    SWCharString GetPluginInfoTexts() const;

    // Tabs. Each appends one cell to `html`; its link opens the tab frame set with `tabQuery`.

    static void AppendTabHTML(const PageContext& page, std::wstring_view label, TabStatus status,
                              const UrlQuery& tabQuery, Markup& html, bool subTab);
    static void AppendTab(const PageContext& page, std::wstring_view label, TabStatus status, const UrlQuery& tabQuery,
                          Markup& html);
    static void AppendSubTab(const PageContext& page, std::wstring_view label, TabStatus status,
                             const UrlQuery& tabQuery, Markup& html);
    /// A current sub-tab makes its parent the current tab, shown as a link.
    static void AppendSubTabWithParentStatus(const PageContext& page, std::wstring_view label, TabStatus status,
                                             const UrlQuery& tabQuery, Markup& html, TabStatus& parentStatus);

protected:
    CComPtr<ISInfoObject> m_pInfoObj;
};
