// What the console's server and application pages use: a server's services, the console's own settings, and the
// details of the thread's last failure.
#pragma once

#include "api/Constants.h"
#include "com/Variant.h"

/// The service ZRMa_InfoServerGeneralAdmin of a server.
struct ISServerAdmin : IUnknown {
    static constexpr IID iid = Guid(L"{7C23889B-FB15-4773-AEEC-8B52B6E1E6DB}");

    virtual HRESULT get_Metric(BSTR name, VARIANT* value) noexcept = 0;
};

/// The service ZRMa_SSOAdmin of a server: its single sign-on settings.
struct ISSOAdmin : IUnknown {
    static constexpr IID iid = Guid(L"{A72FBD7B-85E8-41DB-8E73-1086FA3B824E}");

    virtual HRESULT get_MaxCacheExpiryTime(LONG* seconds) noexcept = 0;
    virtual HRESULT put_MaxCacheExpiryTime(LONG seconds) noexcept = 0;
    /// E_COMMIT_SPECIAL when the user may not edit the server.
    virtual HRESULT Save() noexcept = 0;
};

/// The console's application object, of the kind PROGID_CONSOLE_W.
struct ISConsoleAppObject : IUnknown {
    static constexpr IID iid = Guid(L"{22B90DDE-7CDC-4722-91EE-68FBC34FDAFC}");

    /// PX_SEARCH_THRESHOLD: the number of objects above which a list asks for a search.
    virtual HRESULT get_SearchThreshold(LONG* threshold) noexcept = 0;
};

enum QvErrorDiscriminant : LONG { qvErrorMessage = 1, qvErrorFailedItems = 2 };

/// The objects that an operation failed on. Both lists are arrays of VARIANTs that hold 32-bit integers.
struct ISSupplementaryErrorInfo : IUnknown {
    static constexpr IID iid = Guid(L"{30F80C01-72EB-11D4-AD18-009027A77082}");

    virtual HRESULT get_FailureCodes(VARIANT* codes) noexcept = 0;
    virtual HRESULT get_FailureMessage(LONG code, BSTR* message) noexcept = 0;
    virtual HRESULT get_FailedItems(VARIANT* ids) noexcept = 0;
};

struct VantorError : IUnknown {
    static constexpr IID iid = Guid(L"{4E5DAC54-A23C-4B75-8285-4DA93C3C50F9}");

    /// Which of the next two describes the failure.
    virtual HRESULT get_Discriminant(QvErrorDiscriminant* discriminant) noexcept = 0;
    virtual HRESULT get_Message(BSTR* message) noexcept = 0;
    /// It answers ISSupplementaryErrorInfo.
    virtual HRESULT get_SupplErrInfo(IUnknown** supplement) noexcept = 0;
};

struct ISExtendedErrorHelper : IUnknown {
    static constexpr IID iid = Guid(L"{0D1D15C1-C958-11D3-9C02-00902719148B}");

    /// Takes the calling thread's last failure; E_ITEM_NOT_FOUND when there is none.
    virtual HRESULT get_Error(VantorError** error) noexcept = 0;
};

inline constexpr CLSID CLSID_ExtendedErrorHelper = Guid(L"{0D1D15C2-C958-11D3-9C02-00902719148B}");
