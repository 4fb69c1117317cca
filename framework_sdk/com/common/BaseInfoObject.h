// The faces of a plug-in object, and the platform's object that it wraps. The generic members of an info object reach
// the wrapped object unchanged; the plug-in interfaces have their default answers. Threads may share the object once
// it is initialized.
#pragma once

#include "api/InfoObject.h"
#include "com/ErrorInfo.h"
#include "vklib/Trace.h"

#include <atomic>

/// Stores a fixed answer in an out-argument; E_POINTER for a null one.
HRESULT AnswerBool(bool value, VARIANT_BOOL* answer) noexcept;

/// A catalogue message in the object's locale, or in the thread's when the object gives none.
HRESULT LoadMessageFor(ISInfoObject* object, ULONG message, BSTR* text) noexcept;

/// Replaces `picture` by an icon of the module, 16 by 16. A failure leaves it alone.
HRESULT LoadModuleIcon(WORD id, VARIANT* picture) noexcept;

/// A right in its owner form or in its general form.
constexpr LONG WithOwnerForm(LONG right, bool ownerForm) noexcept
{
    return ownerForm ? right | RIGHT_OWNER_FORM : right & ~RIGHT_OWNER_FORM;
}

/// `Kind` is the object kind's own dual interface, which repeats the members of ISInfoObject. One implementation
/// serves both faces. The final class provides get_Actions and DoAction.
template <class Kind>
class ISDesktopPluginImpl2 : public IDispatchImpl<ISPluginInfoObject>,
                             public IDispatchImpl<Kind>,
                             public IDispatchImpl<ISDesktopPluginInfo>,
                             public ISDesktopPluginEx,
                             public ISupportErrorInfo {
public:
    // ISInfoObject
    HRESULT get_Properties(ISPropertyCollection** bag) noexcept override
    {
        return Read(bag, &ISInfoObject::get_Properties);
    }
    HRESULT get_Property(BSTR name, VARIANT* value) noexcept override
    {
        return Read(value, &ISInfoObject::get_Property, name);
    }
    HRESULT put_Property(BSTR name, VARIANT value) noexcept override
    {
        return Forward(&ISInfoObject::put_Property, name, value);
    }
    HRESULT get_ID(LONG* id) noexcept override { return Read(id, &ISInfoObject::get_ID); }
    HRESULT get_ParentID(LONG* id) noexcept override { return Read(id, &ISInfoObject::get_ParentID); }
    HRESULT put_ParentID(LONG id) noexcept override { return Forward(&ISInfoObject::put_ParentID, id); }
    HRESULT get_Title(BSTR* title) noexcept override { return Read(title, &ISInfoObject::get_Title); }
    HRESULT put_Title(BSTR title) noexcept override { return Forward(&ISInfoObject::put_Title, title); }
    HRESULT get_Description(BSTR* text) noexcept override { return Read(text, &ISInfoObject::get_Description); }
    HRESULT put_Description(BSTR text) noexcept override { return Forward(&ISInfoObject::put_Description, text); }
    HRESULT get_Instance(VARIANT_BOOL* flag) noexcept override { return Read(flag, &ISInfoObject::get_Instance); }
    HRESULT get_Locale(LCID* locale) noexcept override { return Read(locale, &ISInfoObject::get_Locale); }
    HRESULT get_ParentInfoObjects(ISObjectCollection** collection) noexcept override
    {
        return Read(collection, &ISInfoObject::get_ParentInfoObjects);
    }
    HRESULT get_Picture(QvPictureType type, VARIANT* picture) noexcept override
    {
        return Read(picture, &ISInfoObject::get_Picture, type);
    }
    HRESULT get_Files(ISFiles** files) noexcept override { return Read(files, &ISInfoObject::get_Files); }
    HRESULT QueryProperties(VARIANT names) noexcept override { return Forward(&ISInfoObject::QueryProperties, names); }
    HRESULT get_SchedulingInfo(ISScheduleSettings** schedule) noexcept override
    {
        return Read(schedule, &ISInfoObject::get_SchedulingInfo);
    }
    HRESULT get_ProcessingInfo(ISProcessingSettings** processing) noexcept override
    {
        return Read(processing, &ISInfoObject::get_ProcessingInfo);
    }
    HRESULT get_SecurityInfo(ISSecuritySettings** security) noexcept override
    {
        return Read(security, &ISInfoObject::get_SecurityInfo);
    }
    HRESULT get_PluginInterface(BSTR name, IDispatch** face) noexcept override
    {
        return Read(face, &ISInfoObject::get_PluginInterface, name);
    }
    HRESULT DoHTMLAction(IWASRequest* request, LONG actionId, BSTR submitData) noexcept override
    {
        return m_pInfoObject ? Forward(&ISInfoObject::DoHTMLAction, request, actionId, submitData) : E_FAIL;
    }
    HRESULT Equals(ISInfoObject* other, VARIANT_BOOL* equal) noexcept override
    {
        return other ? Read(equal, &ISInfoObject::Equals, other) : E_POINTER;
    }
    HRESULT get_CUID(BSTR* cuid) noexcept override { return Read(cuid, &ISInfoObject::get_CUID); }
    HRESULT get_GUID(BSTR* guid) noexcept override { return Read(guid, &ISInfoObject::get_GUID); }
    HRESULT get_RUID(BSTR* ruid) noexcept override { return Read(ruid, &ISInfoObject::get_RUID); }
    HRESULT get_ParentCUID(BSTR* cuid) noexcept override { return Read(cuid, &ISInfoObject::get_ParentCUID); }
    HRESULT get_ProgID(BSTR* progId) noexcept override { return Read(progId, &ISInfoObject::get_ProgID); }
    HRESULT get_ObjectType(LONG* type) noexcept override { return Read(type, &ISInfoObject::get_ObjectType); }
    HRESULT get_Keyword(BSTR* keywords) noexcept override { return Read(keywords, &ISInfoObject::get_Keyword); }
    HRESULT put_Keyword(BSTR keywords) noexcept override { return Forward(&ISInfoObject::put_Keyword, keywords); }
    HRESULT get_Parent(ISInfoObject** parent) noexcept override { return Read(parent, &ISInfoObject::get_Parent); }
    HRESULT Save() noexcept override { return Forward(&ISInfoObject::Save); }
    HRESULT DeleteNow() noexcept override { return Forward(&ISInfoObject::DeleteNow); }
    HRESULT get_SendToDestination(ISDestination** destination) noexcept override
    {
        return Read(destination, &ISInfoObject::get_SendToDestination);
    }
    HRESULT get_Kind(BSTR* kind) noexcept override { return Read(kind, &ISInfoObject::get_Kind); }
    HRESULT get_IsDirty(VARIANT_BOOL* dirty) noexcept override { return Read(dirty, &ISInfoObject::get_IsDirty); }
    HRESULT get_MarkedAsRead(VARIANT_BOOL* read) noexcept override
    {
        return Read(read, &ISInfoObject::get_MarkedAsRead);
    }
    HRESULT put_MarkedAsRead(VARIANT_BOOL read) noexcept override
    {
        return Forward(&ISInfoObject::put_MarkedAsRead, read);
    }

    HRESULT SetPropertyValue(BSTR name, VARIANT value) noexcept override { return put_Property(name, value); }

    // ISDesktopPluginEx
    HRESULT get_InfoObject(ISInfoObject** object) noexcept override
    {
        return SVerify(object != nullptr, "ppIIOb != NULL") ? m_pInfoObject.CopyTo(object) : E_POINTER;
    }
    HRESULT PrepareForCommit(VARIANT_BOOL /*scheduling*/) noexcept override { return S_OK; }
    HRESULT OnCopied(LONG /*sourceId*/) noexcept override { return S_OK; }
    HRESULT FormatJobServerError(ISPropertyCollection* /*error*/, BSTR* text) noexcept override
    {
        if (!text)
            return E_POINTER;
        *text = nullptr;
        return S_OK;
    }
    HRESULT LoadResourceString(ULONG message, BSTR* text) noexcept override
    {
        return LoadMessageFor(InfoObjectFace(), message, text);
    }
    HRESULT OnMoved(LONG /*oldParentId*/, LONG /*newParentId*/) noexcept override { return S_OK; }
    HRESULT PrepareForDelete() noexcept override { return S_OK; }
    HRESULT AfterCommit(VARIANT_BOOL /*scheduling*/) noexcept override { return S_OK; }
    HRESULT AfterDelete() noexcept override { return S_OK; }
    HRESULT PrepareForSchedule() noexcept override { return S_OK; }
    HRESULT get_IsContainer(VARIANT_BOOL* container) noexcept override { return AnswerBool(false, container); }
    HRESULT get_PlatformFlag(VARIANT_BOOL* flag) noexcept override { return AnswerBool(m_bPlatformFlag, flag); }
    HRESULT put_PlatformFlag(VARIANT_BOOL flag) noexcept override
    {
        m_bPlatformFlag = flag == VARIANT_TRUE;
        return S_OK;
    }

    // ISDesktopPluginInfo
    HRESULT get_Category(LONG* /*category*/) noexcept override { return E_NOTIMPL; }
    HRESULT get_HasFileTypes(VARIANT_BOOL* has) noexcept override { return AnswerBool(false, has); }
    HRESULT get_FileTypes(ISStringList** /*patterns*/) noexcept override { return E_NOTIMPL; }
    HRESULT get_LocalizedName(BSTR* /*name*/) noexcept override { return E_NOTIMPL; }

    /// This object as an info object, not the one that it wraps. No reference is added.
    ISPluginInfoObject* InfoObjectFace() noexcept { return static_cast<IDispatchImpl<ISPluginInfoObject>*>(this); }

protected:
    ~ISDesktopPluginImpl2() = default;

    /// Asserts, for the caller's source file, when no object is wrapped.
    bool HasInfoObject(SourceLocation where = SourceLocation::Current()) const noexcept
    {
        return SVerify(m_pInfoObject != nullptr, "m_pInfoObject", where);
    }

    /// False also when the wrapped object does not say.
    bool IsInstance() const noexcept
    {
        VARIANT_BOOL instance = VARIANT_FALSE;
        return m_pInfoObject && SUCCEEDED(m_pInfoObject->get_Instance(&instance)) && instance == VARIANT_TRUE;
    }

    static HRESULT LoadIconPicture(WORD id, VARIANT* picture) noexcept { return LoadModuleIcon(id, picture); }

    /// Set by Initialize, and only read afterwards.
    CComPtr<ISInfoObject> m_pInfoObject;

private:
    template <class Member, class... Args>
    HRESULT Forward(Member member, Args... args) const noexcept
    {
        return HasInfoObject() ? (m_pInfoObject.Get()->*member)(args...) : E_FAIL;
    }

    /// Forwards a member whose last parameter is its result.
    template <class Value, class Member, class... Args>
    HRESULT Read(Value* result, Member member, Args... args) const noexcept
    {
        return result ? Forward(member, args..., result) : E_POINTER;
    }

    std::atomic<bool> m_bPlatformFlag = false;
};
