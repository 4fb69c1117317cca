// A plug-in object that knows its repository and can make objects under itself. Threads may share it once it is
// initialized.
#pragma once

#include "api/Repository.h"
#include "common/extbaseinfoobject.h"

/// Keeps the repository that `object` came from.
HRESULT KeepRepository(ISInfoObject* object, CComPtr<ISObjectRepository>& repository) noexcept;

/// Makes an object of the kind under `parent`, in a collection of its own.
HRESULT CreateObjectUnder(ISInfoObject* parent, ISObjectRepository* repository, std::wstring_view kind,
                          ISInfoObject** child) noexcept;

template <class Kind>
class ISScheduableContainer : public ISExtendedDesktopPluginImpl2<Kind> {
public:
    HRESULT Initialize(ISInfoObject* object, VARIANT_BOOL isNew) noexcept override
    {
        RETURN_IF_FAILED(ISExtendedDesktopPluginImpl2<Kind>::Initialize(object, isNew));
        return KeepRepository(object, m_pInfoStore);
    }

    /// A new object of the kind under this one. It is not stored yet.
    virtual HRESULT CreateChildObject(std::wstring_view kind, ISInfoObject** child) noexcept
    {
        const SComCallGuard guard(*this);
        return CreateObjectUnder(this->InfoObjectFace(), m_pInfoStore, kind, child);
    }

protected:
    /// Set by Initialize, and only read afterwards.
    CComPtr<ISObjectRepository> m_pInfoStore;
};
