// What the platform calls around a commit or a deletion: the publication's rules, and the pending edits of its lists.
#include "PublicationPlg/PublicationPlg.h"

#include "api/Access.h"
#include "common/PendingEdits.h"
#include "common/propbagutil.h"

namespace {

// Both commit hooks walk this one array, so a list added here is prepared before the commit and
// followed up after it.
constexpr const wchar_t* RELATION_LISTS[] = {WP_PX_PUBLICATION_DOCUMENTS_W, WP_PX_PUBLICATION_PROFILES_W,
                                             WP_PX_PRINCIPALS_W, WP_PX_EXCLUDED_PRINCIPALS_W};

/// A count inside a nested bag; 0 when the bag or the count is missing.
Result<LONG> NestedCount(ISPropertyCollection* bag, std::wstring_view nestedName, std::wstring_view countName)
{
    const BagResult nested = GetNestedBag(bag, nestedName);
    if (!nested)
        return {UnlessNoBag(nested.hr)};
    auto count = GetValue(nested.Value(), countName);
    if (!count)
        return {UnlessMissing(count.hr)};
    // The stored count may have another numeric or text type. It is converted first because lVal
    // is meaningful only in a VT_I4 variant.
    const HRESULT hr = count.Value().ChangeType(VT_I4);
    return Result<LONG>::Of(hr, count.Value().lVal);
}

/// The documents that the list holds. An item that the list counts but lacks is no document.
Result<LONG> CountDocuments(ISPropertyCollection* bag)
{
    const BagResult nested = GetNestedBag(bag, WP_PX_PUBLICATION_DOCUMENTS_W);
    if (!nested)
        return {UnlessNoBag(nested.hr)};
    const auto view = GetListView(nested.Value());
    if (!view)
        return {view.hr};
    const auto items = ReadListItems(view.Value());
    if (!items)
        return {items.hr};
    // A list that counts two items but holds one comes to 1 here, and so passes the limit of one
    // document.
    const auto isHeld = [](const CComVariant& item) { return item.vt != VT_EMPTY; };
    return Success(static_cast<LONG>(std::ranges::count_if(items.Value(), isHeld)));
}

} // namespace

// The base class goes first, then the two limits, and the pending edits of the lists last. A
// publication that breaks a limit is thus refused before this method prepares any list.
HRESULT CPublicationPlg::PrepareForCommit(VARIANT_BOOL scheduling) noexcept
{
    return TracedCall("CPublicationPlg::PrepareForCommit", Traced(In(TraceVariantBool, scheduling)), [&](Call& call) {
        RETURN_IF_FAILED(ICategoryContent::PrepareForCommit(scheduling));
        const BagResult bag = Get(InfoObjectFace(), &ISInfoObject::get_Properties);
        RETURN_IF_FAILED(bag.hr);

        const Result<LONG> documents = CountDocuments(bag.Value());
        RETURN_IF_FAILED(documents.hr);
        // No document is allowed, and so is one; the second is what makes the commit fail.
        if (documents.Value() > 1)
            return ReportError(call.Exit(E_TOO_MANY_DOCUMENTS), MSG_TOO_MANY_DOCUMENTS, IID_ISPublication);
        RETURN_IF_FAILED(CheckFileCount(bag.Value()));

        for (const wchar_t* list : RELATION_LISTS)
            RETURN_IF_FAILED(RelationPrepareForCommit(list, m_pInfoObject, false));
        return S_OK;
    });
}

HRESULT CPublicationPlg::AfterCommit(VARIANT_BOOL scheduling) noexcept
{
    return TracedCall("CPublicationPlg::AfterCommit", Traced(In(TraceVariantBool, scheduling)), [&](Call&) {
        RETURN_IF_FAILED(ICategoryContent::AfterCommit(scheduling));
        // The first list that fails ends the loop, and its HRESULT becomes the answer of the hook.
        for (const wchar_t* list : RELATION_LISTS)
            RETURN_IF_FAILED(RelationAfterCommit(list, m_pInfoObject));
        return S_OK;
    });
}

// Checks the number of files alone; the number of documents does not stand in the way of a
// deletion.
HRESULT CPublicationPlg::PrepareForDelete() noexcept
{
    return TracedCall("CPublicationPlg::PrepareForDelete", Traced(), [&](Call& call) {
        const BagResult bag = Get(InfoObjectFace(), &ISInfoObject::get_Properties);
        RETURN_IF_FAILED(bag.hr);
        RETURN_IF_FAILED(CheckFileCount(bag.Value()));
        return call.WithoutExitLine(S_OK);
    });
}

HRESULT CPublicationPlg::CheckFileCount(ISPropertyCollection* bag) const
{
    // The trace name covers both callers because the check is shared between them. The cast to
    // void pointer gives the address of the complete object, whichever base the call came through.
    const auto failed = [&](HRESULT hr) {
        return Call::ExitOnly(dynamic_cast<const void*>(this), "CPublicationPlg::PrepareForCommit/PrepareForDelete",
                              hr);
    };

    const auto instance = Get(m_pInfoObject, &ISInfoObject::get_Instance);
    if (!instance)
        return failed(instance.hr);
    // An instance may hold several files, so the limit applies only to a publication that is not
    // one. The count is not even read for an instance.
    if (instance.Value() != VARIANT_FALSE)
        return S_OK;
    const Result<LONG> files = NestedCount(bag, WP_PX_FILES_W, WP_PX_NUM_FILES_W);
    if (!files)
        return failed(files.hr);
    // A missing file bag or count arrives here as 0 and passes, as does 1; a count of 2 is
    // reported as E_TOO_MANY_FILES.
    return files.Value() > 1 ? ReportError(E_TOO_MANY_FILES, MSG_TOO_MANY_FILES, IID_ISPublication) : S_OK;
}
