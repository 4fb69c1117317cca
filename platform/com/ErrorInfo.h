// The description of a thread's last failure, which travels beside the HRESULT.
#pragma once

#include "com/Unknown.h"

#include <optional>
#include <string>

struct ErrorInfo {
    HRESULT result = S_OK;
    std::wstring description;
    /// The number of the catalogue message that the description was made from; 0 for a free text.
    ULONG message = 0;
    CLSID classId;
    IID interfaceId;
    /// The ID of the object that the failure is about; 0 for none.
    LONG item = 0;
};

/// Replaces the calling thread's error info.
void SetErrorInfo(ErrorInfo info) noexcept;
/// Takes the calling thread's error info away.
std::optional<ErrorInfo> GetErrorInfo() noexcept;

struct ISupportErrorInfo : IUnknown {
    static constexpr IID iid = Guid(L"{DF0B3D60-548F-101B-8E65-08002B2BD119}");

    /// S_OK when the failures of that interface leave error info, else S_FALSE.
    virtual HRESULT InterfaceSupportsErrorInfo(REFIID riid) noexcept = 0;
};

/// Error-info support for exactly one interface.
template <class Interface>
class ISupportErrorInfoImpl : public ISupportErrorInfo {
public:
    HRESULT InterfaceSupportsErrorInfo(REFIID riid) noexcept final { return riid == Interface::iid ? S_OK : S_FALSE; }

protected:
    ~ISupportErrorInfoImpl() = default;
};
