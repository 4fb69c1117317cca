// A plug-in object that can be filed in categories, and whose stored schedule is upgraded. Threads may share it once
// it is initialized.
#pragma once

#include "api/PropertyNames.h"
#include "common/DestinationUpgrade.h"
#include "common/ScheduableContainer.h"
#include "common/objrelativesimpl.h"

class CComCategoryRelativeIDs : public IObjectRelatives<CComCategoryRelativeIDs> {};

/// The one pair of edit lists that the corporate and the personal categories share.
SWCharString CategoryAddListName();
SWCharString CategoryDeleteListName();

/// The steps of the pending-edit protocol for both category lists.
HRESULT CategoriesPrepareForCommit(ISInfoObject* object);
HRESULT CategoriesAfterCommit(ISInfoObject* object);

template <class Kind>
class ICategoryContent : public ISScheduableContainer<Kind>,
                         public IDispatchImpl<ISCategoryContent>,
                         public IDispatchImpl<ISVersionedInfoObject> {
public:
    HRESULT get_CorporateCategories(ISObjectRelativeIDs** ids) noexcept override
    {
        return GetCategories("ICategoryContent::get_CorporateCategories", WP_PX_CORPORATE_CATEGORIES_W,
                             m_pCorporateCategories, ids);
    }

    HRESULT get_PersonalCategories(ISObjectRelativeIDs** ids) noexcept override
    {
        return GetCategories("ICategoryContent::get_PersonalCategories", WP_PX_PERSONAL_CATEGORIES_W,
                             m_pPersonalCategories, ids);
    }

    HRESULT Initialize(ISInfoObject* object, VARIANT_BOOL isNew) noexcept override
    {
        return this->TracedCall("ICategoryContent::Initialize",
                                Traced(In(TracePointer, object), In(TraceVariantBool, isNew)),
                                [&](Call&) { return ISScheduableContainer<Kind>::Initialize(object, isNew); });
    }

    /// Refuses the save of an object whose upgrade failed, which would store parts of two layouts.
    HRESULT PrepareForCommit(VARIANT_BOOL scheduling) noexcept override
    {
        return this->TracedCall("ICategoryContent::PrepareForCommit", Traced(In(TraceVariantBool, scheduling)),
                                [&](Call&) {
                                    RETURN_IF_FAILED(m_upgrade.CheckSave());
                                    return CategoriesPrepareForCommit(this->m_pInfoObject);
                                });
    }

    HRESULT AfterCommit(VARIANT_BOOL scheduling) noexcept override
    {
        return this->TracedCall("ICategoryContent::AfterCommit", Traced(In(TraceVariantBool, scheduling)),
                                [&](Call&) { return CategoriesAfterCommit(this->m_pInfoObject); });
    }

    HRESULT UpdateInfoObject(LONG version) noexcept override
    {
        return this->TracedCall("ICategoryContent::UpdateInfoObject", Traced(version), [&](Call&) {
            const HRESULT hr = UpgradeSchedulingInfo(version);
            m_upgrade.Note(version, hr);
            return hr;
        });
    }

    /// How the upgrade of the stored object went, if it had one.
    const UpgradeRecord& Upgrade() const noexcept { return m_upgrade; }

protected:
    /// The body of a list's getter: creates the collection on the first request and keeps it in `kept`.
    template <class Collection>
    HRESULT HandOutList(std::wstring_view list, CComPtr<ISObjectRelativeIDs>& kept, ISObjectRelativeIDs** ids,
                        std::wstring_view addList = {}, std::wstring_view deleteList = {})
    {
        const auto lock = this->Lock();
        if (!kept) {
            RETURN_IF_FAILED(CreateRelativeIDs<Collection>(list, this->m_pInfoObject, this->GetObjectLocale(),
                                                           kept.Out(), addList, deleteList, false));
        }
        return kept.CopyTo(ids);
    }

private:
    HRESULT GetCategories(const char* method, std::wstring_view list, CComPtr<ISObjectRelativeIDs>& kept,
                          ISObjectRelativeIDs** ids) noexcept
    {
        const auto shown = Traced(OnSuccess(TraceImplPtr<CComCategoryRelativeIDs>, ids));
        return this->GuardedCall(method, shown, [&](Call& call) {
            if (!this->HasInfoObject())
                return call.WithoutExitLine(E_FAIL);
            if (!ids)
                return call.NullPointer(L"Invalid pointer ppCategories", GUID_NULL);
            return HandOutList<CComCategoryRelativeIDs>(list, kept, ids, CategoryAddListName(),
                                                        CategoryDeleteListName());
        });
    }

    HRESULT UpgradeSchedulingInfo(LONG version)
    {
        RETURN_IF_FAILED(ISScheduableContainer<Kind>::UpdateInfoObject(version));
        return UpgradeDestination(this->m_pInfoObject, version);
    }

    CComPtr<ISObjectRelativeIDs> m_pCorporateCategories;
    CComPtr<ISObjectRelativeIDs> m_pPersonalCategories;
    UpgradeRecord m_upgrade;
};
