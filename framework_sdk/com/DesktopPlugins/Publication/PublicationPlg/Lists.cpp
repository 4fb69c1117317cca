// The publication's four lists of IDs.
#include "PublicationPlg/PublicationPlg.h"

// This getter and the three below differ only in the trace name, the property and the member they
// pass to GetList. Property and member must stay paired, or one getter would hand out the list of
// another.
HRESULT CPublicationPlg::get_Documents(ISObjectRelativeIDs** ids) noexcept
{
    return GetList("CPublicationPlg::get_Documents", WP_PX_PUBLICATION_DOCUMENTS_W, m_pDocuments, ids);
}

HRESULT CPublicationPlg::get_Profiles(ISObjectRelativeIDs** ids) noexcept
{
    return GetList("CPublicationPlg::get_Profiles", WP_PX_PUBLICATION_PROFILES_W, m_pProfiles, ids);
}

HRESULT CPublicationPlg::get_Principals(ISObjectRelativeIDs** ids) noexcept
{
    return GetList("CPublicationPlg::get_Principals", WP_PX_PRINCIPALS_W, m_pPrincipals, ids);
}

HRESULT CPublicationPlg::get_ExcludedPrincipals(ISObjectRelativeIDs** ids) noexcept
{
    return GetList("CPublicationPlg::get_ExcludedPrincipals", WP_PX_EXCLUDED_PRINCIPALS_W, m_pExcludedPrincipals, ids);
}

// `kept` refers to the getter's own member, so the list made on the first request is found again
// on later ones.
HRESULT CPublicationPlg::GetList(const char* method, std::wstring_view list, CComPtr<ISObjectRelativeIDs>& kept,
                                 ISObjectRelativeIDs** ids) noexcept
{
    return GuardedCall(method, Traced(OnSuccess(TraceImplPtr<CComPublicationRelativeIDs>, ids)), [&](Call& call) {
        RETURN_IF_FAILED(CheckCall(call, ids, L"Invalid pointer ppVal"));
        return HandOutList<CComPublicationRelativeIDs>(list, kept, ids);
    });
}
