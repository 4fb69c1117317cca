/*
 * Checks what a publication reads from and writes to its property bags: output format, resolution
 * type, sub-bags, the refresh from a document and the text of a job server's error. Tests write a
 * bag directly and read through the publication, or the other way round, so both sides of the
 * storage are pinned down. ListlessBag and ListlessItem wrap real bags to take away their list
 * view, which the last test needs.
 */
#include "PublicationFixture.h"

#include "PublicationPlg/PublicationPlg.h"
#include "api/Scheduling.h"
#include "repository/bag/ListView.h"

namespace {

/// A view of one of the stand-in's bags, which all offer a list view, that offers none, nor do its nested bags.
class ListlessBag : public repository::ImplementsDual<ISPropertyCollection> {
public:
    explicit ListlessBag(BagRef bag) noexcept : m_bag(std::move(bag)) {}

    HRESULT get_Count(LONG* count) noexcept override { return m_bag->get_Count(count); }
    // Defined after ListlessItem, because it creates one and that class in turn creates a
    // ListlessBag.
    HRESULT get_Item(VARIANT index, ISPropertyItem** item) noexcept override;
    HRESULT Reset() noexcept override { return m_bag->Reset(); }
    HRESULT Next(LONG count, ISPropertyItem** items, LONG* fetched) noexcept override
    {
        return m_bag->Next(count, items, fetched);
    }
    HRESULT Add(BSTR name, VARIANT value, QvPropFlags flags, ISPropertyItem** item) noexcept override
    {
        return m_bag->Add(name, value, flags, item);
    }
    HRESULT Delete(VARIANT index) noexcept override { return m_bag->Delete(index); }

private:
    const BagRef m_bag;
};

// Wraps whatever bag is nested in the item, so that a caller who goes down through get_Item does
// not get a list view at a lower level either.
class ListlessItem : public repository::ImplementsDual<ISPropertyItem> {
public:
    explicit ListlessItem(CComPtr<ISPropertyItem> item) noexcept : m_item(std::move(item)) {}

    HRESULT get_Name(BSTR* name) noexcept override { return m_item->get_Name(name); }
    HRESULT get_Value(VARIANT* value) noexcept override { return m_item->get_Value(value); }
    HRESULT put_Value(VARIANT value) noexcept override { return m_item->put_Value(value); }
    HRESULT get_Flags(QvPropFlags* flags) noexcept override { return m_item->get_Flags(flags); }
    HRESULT get_Properties(ISPropertyCollection** bag) noexcept override
    {
        const auto nested = Get(m_item, &ISPropertyItem::get_Properties);
        // The method is noexcept, so CatchAll has to turn a failed allocation into an HRESULT.
        // Detach hands the reference to the caller, and when the inner item has no bag its error
        // is returned with *bag untouched.
        return nested ? CatchAll([&] { *bag = MakeObject<ListlessBag>(nested.Value()).Detach(); }) : nested.hr;
    }

private:
    const CComPtr<ISPropertyItem> m_item;
};

HRESULT ListlessBag::get_Item(VARIANT index, ISPropertyItem** item) noexcept
{
    const auto found = Get(m_bag, &ISPropertyCollection::get_Item, index);
    return found ? CatchAll([&] { *item = MakeObject<ListlessItem>(found.Value()).Detach(); }) : found.hr;
}

class Processing : public PublicationFixture {
protected:
    QvOutputFormat Format() const { return Get(m_publication, &ISPublication::get_OutputFormat).OrThrow(); }

    HRESULT RefreshFrom(ISInfoObject* object) const
    {
        return m_publication->RefreshProcessingInfo(Get(object, &ISInfoObject::get_ProcessingInfo).OrThrow());
    }

    Result<std::wstring> ErrorText(ISPropertyCollection* error) const
    {
        // A publication without an object is enough here, since formatting works from the error
        // bag alone.
        return Get(InterfaceOf<ISDesktopPlugin>(Uninitialized()), &ISDesktopPlugin::FormatJobServerError, error);
    }

    // The base fixture's members are built first, so m_publication already exists when this is
    // initialized.
    const BagRef m_processing = ProcessingOf(m_publication);
};

TEST_F(Processing, TheFormatIsStoredByName)
{
    EXPECT_EQ(Format(), qvOutputFormatFullClient);
    // Reading the default must not create the format bag. It appears with the first write.
    EXPECT_FALSE(Has(m_processing, WP_PX_FORMAT_INFO_W));

    ASSERT_OK(m_publication->put_OutputFormat(qvOutputFormatXLS));
    // The valid formats run from 0 to 3, so these are the nearest values outside. Both are refused
    // and the stored name stays "Excel".
    for (const LONG invalid : {-1, 4}) {
        EXPECT_EQ(Reported(m_publication->put_OutputFormat(static_cast<QvOutputFormat>(invalid))),
                  PublicationReport(E_INVALIDARG, 42503));
    }
    const BagRef info = GetNestedBag(m_processing, WP_PX_FORMAT_INFO_W).OrThrow();
    EXPECT_EQ(TextOf(info, WP_PX_FORMAT_W), L"Excel");

    // Names are compared without regard to case. "XLS" is not the stored name of the Excel format,
    // so like the empty text it falls back to 0, the full client.
    const std::pair<const wchar_t*, LONG> stored[] = {{L"pdf", 1}, {L"HTML", 2}, {L"EXCEL", 3}, {L"XLS", 0}, {L"", 0}};
    for (const auto& [name, format] : stored) {
        Put(info, WP_PX_FORMAT_W, name);
        EXPECT_EQ(Format(), format) << name;
    }
}

TEST_F(Processing, TheResolutionTypeIsCheckedOnlyWhenWritten)
{
    ASSERT_OK(m_publication->put_ProfileResolutionType(qvWalkMerge));
    EXPECT_EQ(Reported(m_publication->put_ProfileResolutionType(static_cast<QvProfileResolutionType>(2))),
              PublicationReport(E_INVALIDARG, 42503));
    // The type is stored as a number, and the refused 2 has not replaced the 1.
    EXPECT_TRUE(SameValue(GetValue(m_bag, WP_PX_TYPE_W).OrThrow(), CComVariant(1)));

    // A stored 7 comes back although the setter would refuse it, since reading converts but checks
    // no range. Text that is not a number fails in that conversion.
    Put(m_bag, WP_PX_TYPE_W, L"7");
    EXPECT_EQ(Get(m_publication, &ISPublication::get_ProfileResolutionType).OrThrow(), 7);
    Put(m_bag, WP_PX_TYPE_W, L"merge");
    EXPECT_EQ(Get(m_publication, &ISPublication::get_ProfileResolutionType).hr, DISP_E_TYPEMISMATCH);
}

TEST_F(Processing, ASubBagIsAddedOnlyOnRequest)
{
    const auto object = m_platform.New(PROGID_FULLCLIENT_T);
    // The class is created directly because GetPropertySubBag is called on the class itself and
    // takes its own enumeration.
    const auto publication = MakeObject<CPublicationPlg>();
    ASSERT_OK(publication->Initialize(object, VARIANT_FALSE));

    EXPECT_EQ(publication->GetPropertySubBag(L"OWN", CPublicationPlg::eSchedulingInfo, false).hr, E_ITEM_NOT_FOUND);
    Put(publication->GetPropertySubBag(L"OWN", CPublicationPlg::eSchedulingInfo, true).OrThrow(), L"KEPT", 1);
    // Asking again with true must find the existing bag. A fresh one would have lost KEPT.
    EXPECT_TRUE(Has(publication->GetPropertySubBag(L"OWN", CPublicationPlg::eSchedulingInfo, true).OrThrow(), L"KEPT"));
    const auto schedule = Then(Get(object, &ISInfoObject::get_SchedulingInfo), &ISScheduleSettings::get_Properties);
    EXPECT_TRUE(Has(schedule.Value(), L"OWN"));
    EXPECT_EQ(publication->GetPropertySubBag(L"OWN", static_cast<CPublicationPlg::PropertyBagKind>(3), true).hr,
              E_FAIL);
}

TEST_F(Processing, ARefreshTakesOverAllButTheFormat)
{
    const auto document = m_platform.New(PROGID_FULLCLIENT_T);
    const BagRef source = ProcessingOf(document);
    // Without its files bag the source makes the first refresh fail, which shows how much has been
    // taken over by then.
    source->Delete(CComVariant(WP_PX_FILES_W));
    Put(PutBag(source, WP_PX_FORMAT_INFO_W), WP_PX_FORMAT_W, L"PDF");
    Put(source, L"PROMPT", L"Year");
    // A transient property belongs to the source alone and must not be copied.
    Put(source, L"CACHE", 1, qvPropFlagTransient);
    Put(m_processing, L"STALE", 1);
    ASSERT_OK(m_publication->put_OutputFormat(qvOutputFormatHTML));

    // The refresh reports the missing files, yet the properties have already been exchanged:
    // PROMPT has arrived, STALE is gone and the publication's own HTML format has been kept over
    // the source's PDF.
    EXPECT_EQ(RefreshFrom(document), E_ITEM_NOT_FOUND);
    EXPECT_EQ(TextOf(m_processing, L"PROMPT"), L"Year");
    EXPECT_FALSE(Has(m_processing, L"STALE") || Has(m_processing, L"CACHE"));
    EXPECT_EQ(Format(), qvOutputFormatHTML);

    Put(PutBag(source, WP_PX_FILES_W), WP_PX_NUM_FILES_W, 1);
    ASSERT_OK(RefreshFrom(document));
    // The files land in the publication's main bag, not in its processing bag.
    EXPECT_EQ(TextOf(GetNestedBag(m_bag, WP_PX_FILES_W).OrThrow(), WP_PX_NUM_FILES_W), L"1");
    // The source has to keep its own format, so leaving it out of the copy must not delete it
    // there.
    EXPECT_EQ(TextOf(GetNestedBag(source, WP_PX_FORMAT_INFO_W).OrThrow(), WP_PX_FORMAT_W), L"PDF");
}

TEST_F(Processing, ARefreshFromItsOwnInformationKeepsIt)
{
    Put(m_processing, L"PROMPT", L"Year");
    Put(PutBag(m_processing, WP_PX_FILES_W), WP_PX_NUM_FILES_W, 1);
    // Source and target are the same bag here. Emptying the target before reading the source would
    // lose PROMPT.
    ASSERT_OK(RefreshFrom(m_publication));
    EXPECT_EQ(TextOf(m_processing, L"PROMPT"), L"Year");
}

TEST_F(Processing, OnlyAnInstanceHasFiles)
{
    CComPtr<ISFiles> files;
    EXPECT_OK(m_publication->get_Files(files.Out()));
    // An ordinary publication answers with success and a null pointer, so callers have to test the
    // pointer as well as the result.
    EXPECT_FALSE(files);
    // For this getter the pointer is checked before the object, the reverse of the order for
    // members such as get_Documents.
    EXPECT_EQ(Reported(Uninitialized()->get_Files(nullptr)), NULL_POINTER);
    EXPECT_EQ(Uninitialized()->get_Files(files.Out()), E_FAIL);

    m_platform.Import(R"({"instances": [{"id": 1950, "name": "Run", "parent": 1900, "status": "success",
                                         "file": "frs://Output/run.pdf"}]})");
    const auto instance = m_platform.OpenPublication(1950);
    files = Get(instance, &ISInfoObject::get_Files).OrThrow();
    EXPECT_EQ(GetCount(files).OrThrow(), 1);
    // A second request returns the same files object, not a new one.
    EXPECT_EQ(Get(instance, &ISInfoObject::get_Files).OrThrow(), files);
}

TEST_F(Processing, AJobServersErrorIsAMessageWithItsInserts)
{
    const BagRef error = PutBag(m_bag, L"ERROR");
    EXPECT_EQ(Reported(ErrorText(nullptr).hr), NULL_POINTER);
    EXPECT_EQ(ErrorText(error).hr, E_ITEM_NOT_FOUND);

    Put(error, WP_PX_RESOURCEID_W, L"42208");
    EXPECT_EQ(ErrorText(error).OrThrow(), SResManager::LoadStringW(42208));
    PutList(error, WP_PX_SUBST_STRINGS_W, {77, 78});
    // The list holds 77 and 78, but the expected text is the message filled with 77 alone, so a
    // surplus insert does no harm.
    EXPECT_EQ(ErrorText(error).OrThrow(), LoadMessage(MSG_ITEM_NOT_FOUND, 77));
    Put(error, WP_PX_SUBST_STRINGS_W, L"no list");
    // A plain text in place of the list is refused, not used as a single insert.
    EXPECT_EQ(ErrorText(error).hr, E_NOINTERFACE);
}

TEST_F(Processing, InsertsThatOfferNoListViewAreReported)
{
    const BagRef error = PutBag(m_bag, L"ERROR");
    Put(error, WP_PX_RESOURCEID_W, L"42208");
    PutList(error, WP_PX_SUBST_STRINGS_W, {77});
    const CComPtr<ISPropertyCollection> listless = MakeObject<ListlessBag>(error);
    // The inserts exist here and can be read one by one, but their bag refuses the list view. That
    // is reported with message 42504 under the publication's own interface.
    EXPECT_EQ(Reported(ErrorText(listless).hr), PublicationReport(E_NOINTERFACE, 42504));
}

} // namespace
