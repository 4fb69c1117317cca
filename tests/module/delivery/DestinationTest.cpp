#include "DeliveryTest.h"

#include "ObjectAdminPage/DeliveryLists.h"
#include "ObjectAdminPage/ObjectAdminPage.h"

#include <fstream>

namespace {

class Destination : public DeliveryTest {
protected:
    std::wstring StoredName() const { return Get(StoredDestination(), &ISDestination::get_Name).OrThrow(); }

    std::wstring StoredPassword(std::wstring_view kind) const
    {
        if (kind == PROGID_FTP_W)
            return Get(StoredOptions<ISFtpDeliveryOptions>(kind), &ISDiskDeliveryOptions::get_Password).Or({});
        return Get(StoredOptions<ISDiskDeliveryOptions>(kind), &ISDiskDeliveryOptions::get_Password).Or({});
    }

    static std::string KindOf(const PageAnswer& answer)
    {
        return Captures(answer.body, R"re( data-kind="(\w*)")re").at(0);
    }
};

const std::pair<Fields, std::wstring_view> KINDS[] = {
    {DISK_FORM, PROGID_DISK_W}, {FTP_FORM, PROGID_FTP_W}, {MAIL_FORM, PROGID_SMTP_W}, {INBOX_FORM, PROGID_MANAGED_W}};

TEST_F(Destination, EachKindIsStoredAndShownAgainWithItsOwnSettingsOrTheDefaults)
{
    for (const auto& [form, progId] : KINDS) {
        const std::string kind = form.at("dest");
        SCOPED_TRACE(kind);
        ASSERT_EQ(Post("set_dest", form).Page(), "destination");
        EXPECT_EQ(StoredName(), progId);

        Fields expected = form;
        expected.erase("dest");
        if (form.contains("password"))
            expected = With(expected, {{"password", "*******"}, {"addextension", "on"}});
        const PageAnswer own = Show("dest");
        EXPECT_EQ(KindOf(own), kind);
        EXPECT_EQ(FieldsOf(own), expected);

        Post("set_dest", {{"dest", kind}, {"cleanup", "false"}, {"server_default", "true"}});
        EXPECT_EQ(StoredName(), progId);
        EXPECT_EQ(Get(StoredDestination(), &ISDestination::get_Empty).Or({}), VARIANT_TRUE);
        const Fields defaults = FieldsOf(Show("dest"));
        EXPECT_EQ(defaults.at("server_default"), "true");
        EXPECT_FALSE(defaults.contains("cleanup"));
    }

    Post("set_dest", FTP_FORM);
    EXPECT_EQ(KindOf(Post("set_dest", {{"dest", "lvq"}})), "lvq");
    EXPECT_EQ(StoredName(), L"");
    EXPECT_EQ(Get(StoredDestination(), &ISDestination::get_Cleanup).Or({}), VARIANT_FALSE);
}

TEST_F(Destination, ShowsTheKindThatIsAskedForWithoutTheStoredOnesSettings)
{
    Post("set_dest", FTP_FORM);
    const Fields disk = FieldsOf(Show("dest", "dest=disk"));
    EXPECT_EQ(disk.at("user") + disk.at("password") + disk.at("dir"), "");
    EXPECT_EQ(disk.at("server_default"), "true");
    EXPECT_EQ(FieldsOf(Show("dest", "dest=courier")).at("send_as"), "copy");
    EXPECT_EQ(KindOf(Show("dest", "dest=%3Cb%3E")), "lvq");

    Edit(PUBLICATION, [](ISScheduleSettings* schedule) {
        Get(schedule, &ISScheduleSettings::get_Destination).Or({})->put_Name(CComBSTR(L"Other.Fax"));
    });
    EXPECT_EQ(KindOf(Show("dest")), "unknown");
    EXPECT_EQ(FieldsOf(Show("dest", "dest=ftp")).at("port"), "21");
}

TEST_F(Destination, TheMaskKeepsAPasswordAndAnEmptyFieldClearsIt)
{
    for (const auto& [form, progId] : {KINDS[0], KINDS[1]}) {
        Post("set_dest", With(form, {{"password", "*******"}}));
        EXPECT_EQ(StoredPassword(progId), L"") << "another kind's password must not move along";
        Post("set_dest", form);
        Post("set_dest", With(form, {{"password", "*******"}, {"user", "other"}}));
        EXPECT_EQ(StoredPassword(progId), L"s3cret-pw");
        EXPECT_EQ(FieldsOf(Post("set_dest", With(form, {{"password", ""}}))).at("password"), "");
        EXPECT_EQ(StoredPassword(progId), L"");
        Post("set_dest", form);
    }
}

TEST_F(Destination, APasswordReachesNoPageNoLogAndNoFile)
{
    const LogCapture trace;
    std::string seen;
    for (const PageAnswer& answer : {Post("set_dest", FTP_FORM), Post("set_dest", With(FTP_FORM, {{"port", "x"}})),
                                     Show("dest"), Post("set_dest", DISK_FORM, "qsched=true&qschedrun=true")}) {
        seen += answer.body + testing::PrintToString(answer.errorLog);
    }
    for (const LogRecord& record : trace.Records())
        seen += ToUtf8(record.text);
    for (const auto& file : std::filesystem::directory_iterator(m_platform.DataFolder())) {
        std::ifstream stream(file.path(), std::ios::binary);
        seen.append(std::istreambuf_iterator<char>(stream), {});
    }
    std::erase(seen, '\0');
    EXPECT_NE(seen.find("/srv/out/"), std::string::npos);
    EXPECT_EQ(seen.find("s3cret-pw"), std::string::npos);
}

TEST_F(Destination, ARefusedFormChangesNothingEvenInTheQuickSchedule)
{
    Post("set_dest", With(FTP_FORM, {{"port", "65535"}}));
    Post("set_dest", MAIL_FORM);
    const Fields before = FieldsOf(Show("dest"));
    const Fields step = {{"cleanup", "false"}, {"qschedulenextpage", "next"}};

    for (const char* port : {"", "ftp", "-1", "65536", "21 x"})
        EXPECT_EQ(Post("set_dest", With(With(FTP_FORM, step), {{"port", port}})).Page(), "invalid-value") << port;
    for (const auto& [form, progId] : KINDS) {
        for (const auto& [name, value] : form) {
            Fields lacking = With(form, step);
            lacking.erase(name);
            const PageAnswer answer = Post("set_dest", lacking);
            EXPECT_EQ(answer.Page(), "missing-post-value") << name;
            EXPECT_TRUE(answer.Contains(">" + name + "<")) << name;
        }
    }
    EXPECT_EQ(FieldsOf(Show("dest", "qsched=true")), before);
    EXPECT_EQ(FieldsOf(Show("dest")), before);
}

TEST_F(Destination, TextsAreEncoded)
{
    for (const auto& [form, progId] : {KINDS[0], KINDS[1], KINDS[2]}) {
        Fields hostile = form;
        for (const char* name : {"user", "host", "account", "dir", "specname", "sender", "to", "cc", "subject", "msg"})
            hostile[name] = R"("><i>)";
        const PageAnswer answer = Post("set_dest", hostile);
        EXPECT_EQ(answer.Page(), "destination");
        EXPECT_FALSE(answer.Contains("<i>")) << answer.body;
    }
}

TEST_F(Destination, ChangingItNeedsItsOwnRight)
{
    Post("set_dest", DISK_FORM);
    PageClient editor(m_platform, EDITOR);
    EXPECT_FALSE(Show("dest").Contains("DISABLED"));
    EXPECT_TRUE(editor.Get(PageClient::Command(PUBLICATION, "dest")).Contains("DISABLED"));

    for (const char* mode : {"", "qsched=true&qschedrun=true"}) {
        EXPECT_EQ(editor.Post(PageClient::Command(PUBLICATION, "set_dest", mode), FTP_FORM).Page(), "save-rejected");
        EXPECT_EQ(StoredName(), PROGID_DISK_W);
    }
    EXPECT_THAT(m_platform.Find(L"SELECT PX_ID FROM DX_INFOOBJECTS WHERE PX_PARENTID = 1900 AND PX_ID > 2004"),
                IsEmpty());
}

TEST_F(Destination, AFailingPlatformNeverStoresOrShowsAPartOfTheForm)
{
    for (const auto& [form, progId] : KINDS) {
        Post("set_dest", form);
        const Fields whole = FieldsOf(Show("dest"));
        for (int n = 1;; ++n) {
            SCOPED_TRACE(form.at("dest") + " " + std::to_string(n));
            PageAnswer answer;
            {
                const FailNthCall failure(n);
                answer = Post("set_dest", form.contains("password") ? With(form, {{"password", "*******"}}) : form);
                if (!failure.Fired())
                    break;
            }
            if (answer.Page() == "destination") {
                ASSERT_EQ(FieldsOf(answer), whole);
            }
            ASSERT_EQ(FieldsOf(Show("dest")), whole);
        }
    }
}

TEST_F(Destination, ADocumentThatIsSentAsTheBodyHasNoAttachment)
{
    const auto document = m_platform.Open(1401);
    const auto shown = [&] {
        const PageCall call(m_client, PageClient::Command(1401, "dest", "dest=smtp"));
        CObjectAdminPage(document).HandleGetDestination(call.request, call.log);
        return FieldsOf(call.Answer());
    };
    EXPECT_EQ(shown().at("useattachment"), "false");
    EXPECT_FALSE(shown().contains("specname"));

    ASSERT_OK(Then(GetInterface<ISReportFormatOptions>(document), &ISReportFormatOptions::get_FormatOptions)
                  .OrThrow()
                  ->put_Format(1));
    EXPECT_TRUE(shown().contains("specname"));
}

TEST_F(Destination, APluginIsFoundByItsExactName)
{
    const PageCall call(m_client);
    const auto object = m_platform.Open(PUBLICATION);
    EXPECT_TRUE(CObjectAdminPage::GetDestinationPlugin(call.page, object, PROGID_FTP_W));
    EXPECT_FALSE(CObjectAdminPage::GetDestinationPlugin(call.page, object, L"x' OR PX_NAME > '"));
    EXPECT_THROW(CObjectAdminPage(object).RequireDestinationPlugin(call.page, L"Other.Fax"), PageEnded);
    EXPECT_EQ(call.Answer().Page(), "save-rejected");
}

TEST_F(Destination, AFormSentBackAsItShowsWhatItStoredIsTaken)
{
    // The form shows a directory with its separator, and addresses joined by "; ".
    const std::string directory(10'000, 'd');
    // Three addresses, 9,998 characters as typed and 10,000 as shown.
    const std::string address(3'332, 'a');
    const std::string addresses = address + ';' + address + ';' + address;
    const std::pair<Fields, std::string> forms[] = {{With(DISK_FORM, {{"dir", directory}}), "dir"},
                                                    {With(MAIL_FORM, {{"to", addresses}}), "to"}};
    for (const auto& [form, name] : forms) {
        const std::string field = name;
        SCOPED_TRACE(field);
        ASSERT_EQ(Post("set_dest", form).Page(), "destination");
        const auto shown = [&] {
            const std::string body = Show("dest").body;
            const std::string opening = "name=\"" + field + "\" value=\"";
            const std::size_t start = body.find(opening) + opening.size();
            return body.substr(start, body.find('"', start) - start);
        };
        const std::string before = shown();
        EXPECT_EQ(before.size(), 10'001 - (field == "to" ? 1 : 0));
        EXPECT_EQ(Post("set_dest", With(form, {{field, before}})).Page(), "destination");
        EXPECT_EQ(shown(), before);
    }
    EXPECT_THAT(Show("dest", "dest=disk").body, HasSubstr(R"(maxlength="10001" id="dir")"));

    // A text whose form would show it longer than the field takes is refused as a whole.
    for (const Fields& form : {With(DISK_FORM, {{"dir", directory + "d"}}), With(MAIL_FORM, {{"to", addresses + "a"}})})
        EXPECT_EQ(Post("set_dest", form).status, 400) << form.at("dest");
    EXPECT_EQ(StoredName(), PROGID_SMTP_W);
}

TEST_F(Destination, FileAndAddressLists)
{
    const auto list =
        Get(StoredOptions<ISDiskDeliveryOptions>(PROGID_DISK_W), &ISDiskDeliveryOptions::get_DestinationFiles)
            .OrThrow();
    EXPECT_EQ(GetDestFileDirAndName(list).hr, E_ITEM_NOT_FOUND);

    const std::wstring_view splits[][3] = {{L"a\\b/c\\d.txt", L"a/b/c/", L"d.txt"},
                                           {L"c:\\out\\d", L"c:\\out\\", L"d"},
                                           {L"d.txt", L"", L"d.txt"},
                                           {L"/out/", L"/out/", L""}};
    for (const auto& [entry, directory, name] : splits) {
        ASSERT_OK(SetDestAddressList(list, entry));
        EXPECT_EQ(GetDestFileDirAndName(list).Or({}).directory, directory);
        EXPECT_EQ(GetDestFileDirAndName(list).Or({}).name, name);
    }

    ASSERT_OK(SetDestAddressList(list, L" a@x ;;  ; b@x;"));
    EXPECT_EQ(GetDestAddressList(list).Or({}), L"a@x; b@x");
    ASSERT_OK(SetDestFile(list, {L"c:\\out", L"d"}));
    EXPECT_THAT(GetItems(list).Or({}), ElementsAre(L"c:/out/d"));
    ASSERT_OK(SetDestFile(list, {}));
    EXPECT_THAT(GetItems(list).Or({}), ElementsAre(L"./"));
}

} // namespace
