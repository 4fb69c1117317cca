// The request object that a plug-in is handed: every facet of api/WebRequest.h over one Request, and the Response
// that the plug-in writes. One thread uses it.
#pragma once

#include "api/WebRequest.h"
#include "com/Object.h"
#include "console/Http.h"
#include "console/WebSession.h"

namespace console {

class PluginRequest : public Implements<IWASRequest, IWASErrorLog, IWASUrlData, IWASClientData, IWASResponseWriter,
                                        IWASResponseHeader, IWASSessionData, IWASServerVariables, IWASCookieData> {
public:
    PluginRequest(Request request, std::shared_ptr<WebSession> session);

    /// What has been written and logged so far.
    Response& Output() noexcept { return m_response; }

    HRESULT LogMessage(LONG kind, BSTR text) noexcept override;
    HRESULT LogError(BSTR location, BSTR function, BSTR message) noexcept override;

    HRESULT GetParameter(BSTR name, BSTR* value) noexcept override;
    HRESULT GetScriptName(BSTR* name) noexcept override;
    HRESULT GetPathInfo(BSTR* path) noexcept override;

    HRESULT GetPostValue(BSTR name, BSTR* value) noexcept override;
    HRESULT GetAcceptLanguage(BSTR* languages) noexcept override;
    HRESULT GetCodePage(LONG* codePage) noexcept override;

    HRESULT Write(BSTR html) noexcept override;
    HRESULT WriteBinary(VARIANT bytes) noexcept override;

    HRESULT SetMimeType(BSTR type) noexcept override;
    HRESULT SetDataDate(DATE date) noexcept override;
    HRESULT SetDataExpiry(DATE date) noexcept override;
    HRESULT AddHeader(BSTR line) noexcept override;

    HRESULT SetValue(BSTR name, VARIANT value) noexcept override;
    HRESULT GetValue(BSTR name, VARIANT* value) noexcept override;
    /// Names the session's cookie but, like GetCookie, keeps its secret.
    HRESULT GetCookieText(BSTR* text) noexcept override;

    HRESULT GetVariable(BSTR name, BSTR* value) noexcept override;
    HRESULT GetCookie(BSTR name, BSTR* value) noexcept override;

private:
    /// Replaces the header of that name. Throws ComError for a text that could end the header's line.
    void SetHeader(std::string name, std::string value);

    const Request m_request;
    const std::shared_ptr<WebSession> m_session;
    Response m_response;
};

} // namespace console
