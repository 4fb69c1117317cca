// One console request and its facets, each of which answers QueryInterface for all the others. A request is served
// by one thread. A read of a value that is absent fails with E_ITEM_NOT_FOUND.
#pragma once

#include "com/Variant.h"

struct IWASRequest : IUnknown {
    static constexpr IID iid = Guid(L"{638E21E1-3A20-11D3-9038-00A0C9DAC8C2}");
};

inline constexpr LONG WAS_LOG_WARNING = 2;

/// Whether the value of "cmd" names a command that changes objects, which a console takes only by POST: a name that
/// begins with "set_", or one of the four older ones that create, run, pause and resume.
constexpr bool ChangesObjects(std::wstring_view command) noexcept
{
    return command == L"new" || command == L"run" || command == L"pause" || command == L"resume" ||
           command.starts_with(L"set_");
}

struct IWASErrorLog : IUnknown {
    static constexpr IID iid = Guid(L"{63082DC0-5404-11D3-A6AE-00A0C9EE6E6B}");

    virtual HRESULT LogMessage(LONG kind, BSTR text) noexcept = 0;
    virtual HRESULT LogError(BSTR location, BSTR function, BSTR message) noexcept = 0;
};

struct IWASUrlData : IUnknown {
    static constexpr IID iid = Guid(L"{3D6D2500-4C26-11D3-A6AA-00A0C9EE6E6B}");

    virtual HRESULT GetParameter(BSTR name, BSTR* value) noexcept = 0;
    virtual HRESULT GetScriptName(BSTR* name) noexcept = 0;
    virtual HRESULT GetPathInfo(BSTR* path) noexcept = 0;
};

struct IWASClientData : IUnknown {
    static constexpr IID iid = Guid(L"{29636490-4C26-11D3-A6AA-00A0C9EE6E6B}");

    virtual HRESULT GetPostValue(BSTR name, BSTR* value) noexcept = 0;
    virtual HRESULT GetAcceptLanguage(BSTR* languages) noexcept = 0;
    /// -1 for the user's default.
    virtual HRESULT GetCodePage(LONG* codePage) noexcept = 0;
};

struct IWASResponseWriter : IUnknown {
    static constexpr IID iid = Guid(L"{638E21E3-3A20-11D3-9038-00A0C9DAC8C2}");

    virtual HRESULT Write(BSTR html) noexcept = 0;
    /// `bytes` is a byte array.
    virtual HRESULT WriteBinary(VARIANT bytes) noexcept = 0;
};

struct IWASResponseHeader : IUnknown {
    static constexpr IID iid = Guid(L"{35FED810-5404-11D3-A6AE-00A0C9EE6E6B}");

    virtual HRESULT SetMimeType(BSTR type) noexcept = 0;
    /// Both dates are UTC.
    virtual HRESULT SetDataDate(DATE date) noexcept = 0;
    virtual HRESULT SetDataExpiry(DATE date) noexcept = 0;
    /// `line` is a name, a colon, a blank and a value.
    virtual HRESULT AddHeader(BSTR line) noexcept = 0;
};

/// Values that are kept for the web session.
struct IWASSessionData : IUnknown {
    static constexpr IID iid = Guid(L"{436D03F0-5404-11D3-A6AE-00A0C9EE6E6B}");

    virtual HRESULT SetValue(BSTR name, VARIANT value) noexcept = 0;
    virtual HRESULT GetValue(BSTR name, VARIANT* value) noexcept = 0;
    virtual HRESULT GetCookieText(BSTR* text) noexcept = 0;
};

struct IWASServerVariables : IUnknown {
    static constexpr IID iid = Guid(L"{03AECC35-70F0-43C9-96AD-ADDE583B7A3B}");

    virtual HRESULT GetVariable(BSTR name, BSTR* value) noexcept = 0;
};

struct IWASCookieData : IUnknown {
    static constexpr IID iid = Guid(L"{45190820-51C9-11D3-A6AE-00A0C9EE6E6B}");

    virtual HRESULT GetCookie(BSTR name, BSTR* value) noexcept = 0;
};
