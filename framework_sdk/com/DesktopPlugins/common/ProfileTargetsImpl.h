// Profile targets, which bind a profile to a variable of a document. They are the numbered bags of an object's
// PX_PROFILE_TARGETS, and every edit goes straight into those bags. Any thread may call these objects.
#pragma once

#include "DesktopPlugins/common/bagenumimpl.h"

/// A view of one target's bag. A getter fails with E_ITEM_NOT_FOUND until its setter has been called.
class IProfileTargetImpl : public DualObject<ISPublicationProfileTarget> {
public:
    /// Binds the object to an item of the list. E_FAIL when the item is no bag, and so from every accessor afterwards.
    HRESULT Init(VARIANT item, LCID locale) noexcept;

    HRESULT get_ProfileID(LONG* id) noexcept override;
    HRESULT put_ProfileID(LONG id) noexcept override;
    HRESULT get_TargetID(LONG* documentId) noexcept override;
    HRESULT put_TargetID(LONG documentId) noexcept override;
    HRESULT get_Variable(BSTR* variable) noexcept override;
    HRESULT put_Variable(BSTR variable) noexcept override;

    // No interface carries these two.
    HRESULT get_UniverseClass(BSTR* universeClass) noexcept;
    HRESULT put_UniverseClass(BSTR universeClass) noexcept;

private:
    HRESULT GetID(const char* method, TraceArguments arguments, std::wstring_view property, LONG* id) const noexcept;
    HRESULT PutID(const char* method, std::wstring_view property, LONG id) noexcept;
    /// A text ends at its first NUL character, and a null one stays null.
    HRESULT GetText(const char* method, std::wstring_view property, BSTR* text) const noexcept;
    HRESULT PutText(const char* method, std::wstring_view property, BSTR text) noexcept;

    Result<CComVariant> Read(std::wstring_view property, VARTYPE type) const;
    HRESULT Write(std::wstring_view property, const CComVariant& value);

    CComPtr<ISPropertyCollection> m_ItemBag;
};

/// The list of targets. Edits through one collection are serialised; those through a clone are not, against these.
template <class Class, class ElementClass, const CLSID& ClassId>
class IProfileTargetsImpl : public IPropCollectionEnumImpl<Class, ElementClass, ISPublicationProfileTargets,
                                                           ISPublicationProfileTarget, ClassId> {
public:
    /// Binds a new collection to the bag before it is handed out.
    HRESULT Init(ISPropertyCollection* bag, LCID locale)
    {
        this->m_ObjectLocale = locale;
        auto list = GetListView(bag);
        const HRESULT hr = list.hr;
        this->m_PropCollection = std::move(list).Or({});
        return hr;
    }

    HRESULT Add(ISPublicationProfileTarget** target) noexcept override
    {
        return this->GuardedCall("IProfileTargetImpl::Add", Traced(In(TracePointer, target)), [&](Call& call) {
            if (!target)
                return call.NullPointer(L"Invalid pointer ppVal", CLSID_Publication);

            // Counted first, so that the new item's ordinal is known whatever fails afterwards.
            const auto lock = this->Lock();
            LONG count = 0;
            RETURN_IF_FAILED(this->get_Count(&count));
            RETURN_IF_FAILED(Get(this->m_PropCollection, &ISPropertyList::Append).hr);

            // An empty target that nobody can fill in would fail every resolution of the recipients.
            const CComVariant ordinal(count + 1);
            const HRESULT hr = this->get_Item(ordinal, target);
            if (FAILED(hr))
                this->DeleteItem(ordinal);
            return hr;
        });
    }

    HRESULT Delete(VARIANT index) noexcept override
    {
        return this->GuardedCall("IProfileTargetImpl::Delete", Traced(In(TraceVariant, &index)),
                                 [&](Call&) { return this->DeleteItem(index); });
    }

    /// Removes from the end, so a failure leaves the first items in their places.
    HRESULT Clear() noexcept override
    {
        return this->GuardedCall("IProfileTargetImpl::Clear", Traced(), [&](Call&) {
            const auto lock = this->Lock();
            LONG count = 0;
            RETURN_IF_FAILED(this->get_Count(&count));
            for (LONG ordinal = count; ordinal > 0; --ordinal)
                RETURN_IF_FAILED(this->DeleteItem(CComVariant(ordinal)));
            return S_OK;
        });
    }
};
