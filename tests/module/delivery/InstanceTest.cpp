#include "DeliveryTest.h"

#include "ObjectAdminPage/ObjectAdminPage.h"

namespace {

using Schedule = ISScheduleSettings;

class Instance : public DeliveryTest {
protected:
    PageAnswer PageOf(LONG instance, const std::string& extra = {})
    {
        return Show("tmpinstprop", "iid=" + std::to_string(instance) + extra);
    }

    /// The page's facts by their labels, without their tags.
    Fields Facts(LONG instance)
    {
        const std::string html = PageOf(instance).body;
        const std::regex fact("<dt>(.*?)</dt><dd[^>]*>(.*?)</dd>");
        Fields facts;
        for (std::sregex_iterator match(html.begin(), html.end(), fact), end; match != end; ++match) {
            const std::string rows = std::regex_replace(match->str(2), std::regex("<caption.*?</caption>"), "");
            facts[match->str(1)] =
                std::regex_replace(std::regex_replace(rows, std::regex("</tr>"), "|"), std::regex("<[^>]*>"), "");
        }
        return facts;
    }

    /// Sets the status behind the pages' back.
    void SetStatus(LONG instance, QvScheduleStatus status) const
    {
        Edit(instance, [&](Schedule* schedule) {
            const auto bag = Get(schedule, &Schedule::get_Properties).OrThrow();
            ThrowIfFailed(GetItem(bag, WP_PX_SCHEDULE_STATUS_W).OrThrow()->put_Value(CComVariant(LONG{status})));
        });
    }

    /// What the run's page says of the destination that the form gives it. A run keeps the destination that it ran
    /// with, so the form is sent while it is still pending.
    std::string DeliveryOf(LONG instance, const Fields& form)
    {
        const QvScheduleStatus status = Get(ScheduleOf(m_platform.Open(instance)), &Schedule::get_Status).OrThrow();
        SetStatus(instance, qvStatusPending);
        EXPECT_EQ(m_client.Post(PageClient::Command(instance, "set_dest"), form).Page(), "destination");
        SetStatus(instance, status);
        return Facts(instance)["Destination"];
    }
};

TEST_F(Instance, EachStatusShowsItsOwnFacts)
{
    const Fields common{{"Started", ""}, {"Ended", ""}, {"Destination", "The file repository only"}};
    const Fields toRun = With(common, {{"Servers", "The first available server"}});
    EXPECT_EQ(Facts(SUCCEEDED_RUN), With(common, {{"Status", "Succeeded"},
                                                  {"Started", "2026-03-02 06:00:00"},
                                                  {"Ended", "2026-03-02 06:04:00"},
                                                  {"File", "lvq://Output/1900/sales.pdf"},
                                                  {"Machine", "batch&lt;1&gt;"}}));
    EXPECT_EQ(Facts(FAILED_RUN),
              With(common, {{"Status", "Failed"}, {"Error", "No &lt;db&gt;"}, {"Machine", "batch2"}}));
    EXPECT_EQ(Facts(RECURRING_RUN),
              With(toRun, {{"Status", "Recurring"}, {"Runs", "Every day"}, {"Next run", "2026-03-05 06:00:00"}}));
    EXPECT_EQ(Facts(PENDING_RUN),
              With(toRun, {{"Status", "Pending"}, {"Runs", "Once"}, {"Next run", "2026-03-06 14:30:00"}}));
    EXPECT_EQ(Facts(PAUSED_RUN), With(common, {{"Status", "Paused"}}));

    const FailNthCall failure(1, "get_Status");
    EXPECT_EQ(Facts(FAILED_RUN), With(common, {{"Status", "Unknown"}}));
}

TEST_F(Instance, ParametersCannotChangeTheQueryOrLeaveTheConsole)
{
    for (const char* extra : {"", "iid=2000%20OR%201=1"}) {
        const PageAnswer answer = Show("tmpinstprop", extra);
        EXPECT_EQ(answer.Page(), "missing-parameter");
        EXPECT_THAT(answer.errorLog, ElementsAre(HasSubstr("iid")));
    }
    EXPECT_EQ(PageOf(4242).Page(), "object-error");

    const auto back = [&](const std::string& extra) {
        return Captures(PageOf(PAUSED_RUN, extra).body, R"re(class="button" href="([^"]*)")re").at(0);
    };
    EXPECT_EQ(back(""), "infoobject.dkp?action=-10005&id=1900&tab=inst");
    EXPECT_EQ(back("&sreturn=id%3D7%26tab%3Da%2520b"), "infoobject.dkp?action=-10005&id=7&tab=a%20b");
    EXPECT_EQ(back("&sreturn=%22%3E//x%23"), "infoobject.dkp?action=-10005&%22%3E%2F%2Fx%23");
}

TEST_F(Instance, TheFrameSetsLeadToTheirPages)
{
    const auto frames = [](const PageAnswer& answer) {
        return Captures(answer.body, R"re(<iframe [^>]*src="([^"]*)")re");
    };
    EXPECT_THAT(frames(Show("instpropframe", "iid=2003")),
                ElementsAre(testing::EndsWith("cmd=path2&iid=2003&id=1900&bc=inst_limit_bc&bcreturn=inst"),
                            testing::EndsWith("cmd=tmpinstprop&iid=2003&id=1900")));
    EXPECT_EQ(Show("instpropframe", "iid=%22%26").Page(), "missing-parameter");
    EXPECT_THAT(
        frames(Show("sendtofrm", "checkedItems=2000")),
        ElementsAre(testing::EndsWith("cmd=path2&id=1900&bcreturn=inst&bc=61807"),
                    testing::EndsWith("checkedItems=2000&id=1900&sreturn=infoobject.dkp%3Faction%3D-10005%26id%3D"
                                      "1900%26tab%3Dinst&inst=true")));
    EXPECT_EQ(Show("instpropframe").Page(), "missing-parameter");
    EXPECT_EQ(Show("sendtofrm").Page(), "missing-parameter");
}

TEST_F(Instance, TellsWhereItsResultGoes)
{
    const Fields defaultName{{"filenametype", "default"}};
    const Fields placeholders{{"specname", "%PX_NAME%_%PX_ID%_%PX_OWNER%_%PX_STARTTIME%.%EXT%"}};
    const std::tuple<LONG, Fields, std::string> cases[] = {
        {SUCCEEDED_RUN, With(DISK_FORM, defaultName), "The file sales.pdf in the directory /srv/out/"},
        {FAILED_RUN, With(DISK_FORM, defaultName), "The directory /srv/out/"},
        {FAILED_RUN, With(FTP_FORM, defaultName), "The directory /srv/out/ on the FTP server ftp.example"},
        {SUCCEEDED_RUN, With(FTP_FORM, placeholders),
         "The file Q1 %PX_ID%_2000_Administrator_2026-03-02-06-00-00.pdf in the directory /srv/out/ on the FTP server "
         "ftp.example"},
        {FAILED_RUN, With(DISK_FORM, placeholders),
         "The file Sales_2001_Administrator_%PX_STARTTIME%.%EXT% in the directory /srv/out/"},
        {FAILED_RUN, MAIL_FORM, "E-mail to a@example; b@example; c@example, with the subject “Sales”"},
        {FAILED_RUN, With(MAIL_FORM, {{"to", ""}, {"subject", "<b>"}}),
         "E-mail to c@example, with the subject “&lt;b&gt;”"},
        {FAILED_RUN, With(INBOX_FORM, {{"userlist", "1202"}}), "A shortcut in the inboxes of: Sales, reader"},
        {FAILED_RUN, With(INBOX_FORM, {{"send_as", "copy"}, {"grouplist", "1101"}, {"userlist", ""}}),
         "A copy in the inboxes of: Board &lt;b&gt;"},
    };
    for (const auto& [instance, form, text] : cases)
        EXPECT_EQ(DeliveryOf(instance, form), text);
    EXPECT_THAT(DeliveryOf(FAILED_RUN, With(FTP_FORM, {{"server_default", "true"}})),
                HasSubstr("FTP, with the server"));

    Edit(FAILED_RUN, [](Schedule* schedule) {
        Get(schedule, &Schedule::get_Destination).Or({})->put_Name(CComBSTR(L"Other.Fax"));
    });
    EXPECT_THAT(Facts(FAILED_RUN)["Destination"], HasSubstr("not available"));
}

TEST_F(Instance, TellsHowItRecurs)
{
    const std::tuple<QvScheduleType, SHORT, std::string> cases[] = {
        {qvScheduleTypeHourly, 50, "Every 2 days 2 hours 30 minutes"},
        {qvScheduleTypeHourly, 24, "Every 1 day 30 minutes"},
        {qvScheduleTypeHourly, 1, "Every 1 hour 30 minutes"},
        {qvScheduleTypeHourly, 0, "Every 30 minutes"},
        {qvScheduleTypeDaily, 3, "Every 3 days"},
        {qvScheduleTypeDaily, 0, "Every 0 minutes"},
        {qvScheduleTypeWeekly, 1, "Every week"},
        {qvScheduleTypeMonthly, 4, "Every 4 months"},
        {qvScheduleTypeMonthly, 1, "Every month"},
        {qvScheduleTypeNthDay, 15, "On day 15 of every month"},
        {qvScheduleType1stMonday, 1, "On the first Monday of every month"},
        {qvScheduleTypeLastDay, 1, "On the last day of every month"},
        {qvScheduleTypeCalendarTemplate, 1600, "On the days of the calendar Quarter &lt;ends&gt;"},
        {qvScheduleTypeCalendarTemplate, 1699, "On the days of a calendar that has been deleted"},
    };
    for (const auto& one : cases) {
        Edit(RECURRING_RUN, [&](Schedule* schedule) {
            schedule->put_Type(std::get<QvScheduleType>(one));
            schedule->put_IntervalMinutes(30);
            schedule->put_CalendarTemplate(std::get<SHORT>(one));
            for (const auto put : {&Schedule::put_IntervalHours, &Schedule::put_IntervalDays,
                                   &Schedule::put_IntervalMonths, &Schedule::put_IntervalNthDay})
                (schedule->*put)(std::get<SHORT>(one));
        });
        EXPECT_EQ(Facts(RECURRING_RUN)["Runs"], std::get<std::string>(one));
    }

    Edit(RECURRING_RUN, [](Schedule* schedule) {
        schedule->put_Type(qvScheduleTypeCalendar);
        const auto rules = Get(schedule, &Schedule::get_CalendarRules).OrThrow();
        rules->Add(2027, 3, 1, 2027, 3, 1, 0, 0, nullptr);
        rules->Add(0, 0, 0, 0, 0, 0, 3, 2, nullptr);
        rules->Add(0, 0, 15, 0, 0, 15, 0, 0, nullptr);
        rules->Add(0, 0, 0, 0, 0, 0, 6, qvLastWeekOfMonth, nullptr);
        rules->Add(0, 0, 0, 0, 0, 0, 2, 0, nullptr);
    });
    EXPECT_EQ(Facts(RECURRING_RUN)["Runs"], "Monday|Tuesday in week 2 of every month|The fifteenth of every month|"
                                            "The last Friday of every month|On March 1, 2027|");
    EXPECT_EQ(GetDayOfWeekText(0), L"Monday, Tuesday, Wednesday, Thursday, Friday, Saturday, Sunday");
    EXPECT_EQ(GetDayOfWeekText(8), L"");
}

TEST_F(Instance, NamesItsServerGroupAndEventsOrSaysThatTheyAreGone)
{
    const auto choose = [&](QvServerGroupChoice choice, LONG group, LONG event) {
        Edit(PENDING_RUN, [&](Schedule* schedule) {
            schedule->put_Type(qvScheduleTypeCalendarTemplate);
            schedule->put_CalendarTemplate(1600);
            schedule->put_ServerGroupChoice(choice);
            schedule->put_ServerGroup(group);
            Get(schedule, &Schedule::get_Dependencies).Or({})->Add(event);
        });
    };
    choose(qvGroupPreferred, 1800, 1700);
    EXPECT_EQ(Facts(PENDING_RUN)["Servers"], "Preferably the servers of Night &lt;b&gt;");
    EXPECT_TRUE(PageOf(PENDING_RUN).Contains("<a href=javascript:window.top.goEvent(1700);>Loaded &lt;b&gt;</a>"));
    EXPECT_TRUE(PageOf(PENDING_RUN).Contains("id=1600&amp;sysobj"));

    choose(qvGroupSpecified, 1899, 1799);
    m_client.cookies["EMBED"] = "1";
    EXPECT_EQ(Facts(PENDING_RUN)["Servers"], "Only the servers of a group that has been deleted");
    EXPECT_EQ(Facts(PENDING_RUN)["Waits for"], "Loaded &lt;b&gt; , one or more events that have been deleted");
    const PageAnswer embedded = PageOf(PENDING_RUN);
    EXPECT_FALSE(embedded.Contains("goEvent") || embedded.Contains("sysobj"));
    EXPECT_THAT(embedded.errorLog, ElementsAre(HasSubstr("exists: Sales"), HasSubstr("exists: Sales")));
}

TEST_F(Instance, NamesOnlyTheFirstThousandOfAList)
{
    m_platform.Import(R"({"users": [)" + NumberedEntries(5001, 1001, "u") + "]}");
    const auto ids = Get(Stored(), &Schedule::get_Dependants).OrThrow();
    for (LONG id = 6001; id > 5000; --id)
        ids->Add(id);
    SWCharString names = L"first";
    ASSERT_OK(CObjectAdminPage::GetIDCollectionNames(ids, m_platform.InfoStore(), names));
    EXPECT_TRUE(names.starts_with(L"first, u0002, u0003") && names.ends_with(L", u1001"));
}

TEST_F(Instance, EveryShapeOfRuleReadsAsASentence)
{
    // For each span: the second Friday, the last week, the second week, Fridays, and every day.
    constexpr std::pair<LONG, LONG> WEEK_AND_WEEKDAY[] = {{2, 6}, {qvLastWeekOfMonth, 0}, {2, 0}, {0, 6}, {0, 0}};
    const std::pair<CalendarRuleFields, std::array<std::wstring_view, 5>> shapes[] = {
        {{{8, 3, 2027}, {12, 5, 2028}},
         {L"The second Friday of every month from March 8, 2027 through May 12, 2028",
          L"Every day in the last week of every month from March 8, 2027 through May 12, 2028",
          L"Every day in the second week of every month from March 8, 2027 through May 12, 2028",
          L"Every Friday from March 8, 2027 through May 12, 2028",
          L"Every day from March 8, 2027 through May 12, 2028"}},
        {{{8, 3}, {12, 5}},
         {L"The second Friday of the month in March through May, if it falls on day 8 through 12",
          L"Every day in the last week of the month in March through May, if it falls on day 8 through 12",
          L"Every day in the second week of the month in March through May, if it falls on day 8 through 12",
          L"Every Friday in March through May that falls on day 8 through 12 of the month",
          L"Day 8 through 12 of the month in March through May"}},
        {{{8, 0, 2027}, {12, 0, 2028}},
         {L"The second Friday of every month in 2027 through 2028, if it falls on the eighth through twelfth",
          L"Every day in the last week of every month in 2027 through 2028, if it falls on the eighth through twelfth",
          L"Every day in the second week of every month in 2027 through 2028, if it falls on the eighth through "
          L"twelfth",
          L"Every Friday in 2027 through 2028 that falls on the eighth through twelfth of a month",
          L"The eighth through twelfth of every month in 2027 through 2028"}},
        {{{8}, {12}},
         {L"The second Friday of every month, if it falls on the eighth through twelfth",
          L"Every day in the last week of every month, if it falls on the eighth through twelfth",
          L"Every day in the second week of every month, if it falls on the eighth through twelfth",
          L"Every Friday that falls on the eighth through twelfth of a month",
          L"The eighth through twelfth of every month"}},
        {{{0, 3, 2027}, {0, 5, 2028}},
         {L"The second Friday of the month in March through May of 2027 through 2028",
          L"Every day in the last week of the month in March through May of 2027 through 2028",
          L"Every day in the second week of the month in March through May of 2027 through 2028",
          L"Every Friday in March through May of 2027 through 2028",
          L"Every day in March through May of 2027 through 2028"}},
        {{{0, 3}, {0, 5}},
         {L"The second Friday of the month in March through May",
          L"Every day in the last week of the month in March through May",
          L"Every day in the second week of the month in March through May", L"Every Friday in March through May",
          L"Every day in March through May"}},
        {{{0, 0, 2027}, {0, 0, 2028}},
         {L"The second Friday of every month in 2027 through 2028",
          L"Every day in the last week of every month in 2027 through 2028",
          L"Every day in the second week of every month in 2027 through 2028", L"Every Friday in 2027 through 2028",
          L"Every day in 2027 through 2028"}},
        {{},
         {L"The second Friday of every month", L"Every day in the last week of every month",
          L"Every day in the second week of every month", L"Every Friday", L"Every day"}},
    };
    const CObjectAdminPage page(m_platform.Open(PUBLICATION));
    for (const auto& [span, sentences] : shapes) {
        for (std::size_t form = 0; form < sentences.size(); ++form) {
            CalendarRuleFields rule = span;
            std::tie(rule.week, rule.dayOfWeek) = WEEK_AND_WEEKDAY[form];
            EXPECT_EQ(page.GetCalendarRecurrenceText(rule), sentences[form]);
        }
    }

    const std::pair<CalendarRuleFields, std::wstring_view> spansOfOne[] = {
        {{{1, 3, 2027}, {1, 3, 2027}}, L"On March 1, 2027"},
        {{{25, 12}, {25, 12}}, L"Day 25 of the month in December"},
        {{{1, 3}, {1, 5}}, L"Day 1 of the month in March through May"},
        {{{2, 1}, {4, 1}}, L"Day 2 through 4 of the month in January"},
        {{{31, 0, 2027}, {31, 0, 2027}}, L"The thirty-first of every month in 2027"},
        {{{22}, {22}}, L"The twenty-second of every month"},
        {{{13, 0, 2027}, {13, 0, 2028}, 0, 6},
         L"Every Friday in 2027 through 2028 that falls on the thirteenth of a month"},
        {{{0, 3}, {0, 3}, qvLastWeekOfMonth, 1}, L"The last Sunday of the month in March"},
        {{{0, 3, 2027}, {0, 5, 2027}}, L"Every day in March through May of 2027"},
        {{{0, 0, 2027}, {0, 0, 2027}, 0, 2}, L"Every Monday in 2027"},
    };
    for (const auto& [rule, sentence] : spansOfOne)
        EXPECT_EQ(page.GetCalendarRecurrenceText(rule), sentence);
}

} // namespace
