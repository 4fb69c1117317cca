/*
 * Builds a catalogue of console requests, and the import file of the company that they act on, so
 * the ids in the one have to exist in the other. Submit and WizardCommand go through Command, and
 * Command through Action, with the query put together on the way. The showing and the saving
 * requests are each listed at first use, and AllRequests copies both into a third list. A test
 * takes requests from these, sends them through a PageClient with Send, and judges the answer with
 * IsFailure or IsExplained.
 */
#include "system/Requests.h"

#include "support/Forms.h"
#include "vklib/WebEncode.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

using Form = std::optional<Fields>;

// An @ ends each text that CompanyObjects extends by its suffix. Ids, types and states have none,
// as they are read literally. The requests below name these ids directly, so renumbering
// publication 1900 or an instance means changing them too. User 1201 is in groups 1101 and 1102,
// which differ in their value for profile 1000, while 1203 has a value of its own besides that of
// group 1101.
constexpr wchar_t COMPANY[] = LR"({
    "profiles": [{"id": 1000, "name": "Region@"}, {"id": 1001, "name": "Language@", "targets": 1}],
    "groups": [{"id": 1100, "name": "Sales@", "values": {"1001": "English@"}},
               {"id": 1101, "name": "North@", "groups": [1100], "values": {"1000": "North@"}},
               {"id": 1102, "name": "South@", "groups": [1100], "values": {"1000": "South@"}}],
    "users": [{"id": 1200, "name": "Olga@", "groups": [12], "settings": {"GTZ_ADMIN_OBJSPERPAGE": 2}},
              {"id": 1201, "name": "Bea@", "groups": [1101, 1102]}, {"id": 1202, "name": "Carl@", "groups": [1102]},
              {"id": 1203, "name": "Dan@", "groups": [1101], "values": {"1000": "Isles@"}}],
    "folders": [{"id": 1300, "name": "Reports@", "description": "All@"}, {"id": 1301, "name": "Weekly@", "parent": 1300}],
    "documents": [{"id": 1400, "name": "Turnover@", "parent": 1300}, {"id": 1401, "name": "Stock@", "parent": 1300}],
    "categories": [{"id": 1500, "name": "Finance@", "description": "Money@"}, {"id": 1501, "name": "Audit@", "parent": 1500},
                   {"id": 1502, "name": "Tax@", "parent": 1500}, {"id": 1510, "name": "Mine@", "parent": 47}],
    "calendars": [{"id": 1600, "name": "Month ends@", "description": "Fridays@", "rules": [{"week": 6, "weekday": 6}]}],
    "events": [{"id": 1700, "name": "Loaded@"}, {"id": 1701, "name": "Closed@", "type": "schedule"}],
    "serverGroups": [{"id": 1800, "name": "Night batch@"}],
    "publications": [{"id": 1900, "name": "By region@", "description": "Weekly@", "parent": 1300, "documents": [1400],
                      "profiles": [1000, 1001], "principals": [1100, 1200], "excluded": [1202],
                      "categories": [1500, 1501, 1502, 1510],
                      "targets": [{"profile": 1000, "document": 1400, "variable": "Area@"}]}],
    "instances": [{"id": 2000, "name": "Pending@", "parent": 1900, "recurring": true, "next": "2031-03-05 06:00"},
                  {"id": 2001, "name": "Paused@", "parent": 1900, "status": "paused", "owner": 1201},
                  {"id": 2002, "name": "Done@", "parent": 1900, "status": "success", "machine": "batch@", "file": "lvq://out@"},
                  {"id": 2003, "name": "Failed@", "parent": 1900, "status": "failure", "error": "No data@"}]})";

// Aims at publication 1900 unless the query has an action or id of its own, as path2/instance has
// with id 2000. That one has to win in With.
SampleRequest Action(std::string name, LONG action, const Fields& query = {}, Form form = {})
{
    const Fields target{{"action", std::to_string(action)}, {"id", "1900"}};
    return {std::move(name), "infoobject.dkp", With(target, query), std::move(form)};
}

/// The name is the command's, with anything after a slash to tell variants apart.
SampleRequest Command(const std::string& name, const Fields& query = {}, Form form = {})
{
    // Without a slash, find gives npos and the whole name is the command. With one, set_dest/ftp
    // and set_dest/disk both send set_dest.
    return Action(name, ACTION_COMMAND, With({{"cmd", name.substr(0, name.find('/'))}}, query), std::move(form));
}

// Takes the form before the query, the reverse of Command. The result has a form even when that is
// empty, so "run", which submits no fields, is still posted.
SampleRequest Submit(const std::string& name, const Fields& form, const Fields& query = {})
{
    return Command(name, query, form);
}

SampleRequest WizardCommand(const std::string& name, Form form = {})
{
    // These replace the action and id that Action starts with, so the command is for a new
    // publication in folder 1300 and not for publication 1900.
    const Fields query{
        {"action", std::to_string(ACTION_NEW_OBJECT)}, {"obtype", "QuarlinVantor.Publication"}, {"id", "1300"}};
    return Command(name, query, std::move(form));
}

// A base for several requests, which lay their own fields over it: new/filed puts 1500*1510 into
// the categories that are empty here.
const Fields NEW_FORM{{"title", "Fresh"}, {"desc", "About"}, {"keywords", "a b"}, {"categories", ""}};
const Fields PROPERTIES_FORM{{"title", "Renamed"}, {"description", "Anew"}, {"format", "1"}, {"resolution", "1"}};
const Fields SERVER_GROUP_FORM{{"serverPref", "only"}, {"group", "1800"}};
// These ids are joined by commas, whereas those of events, categories and checked items are joined
// by asterisks.
const Fields RECIPIENTS{{"grouplist", "1101,1102"}, {"userlist", "1201,1203"}};
// The two event lists differ on purpose of the values: 1700 is only waited for, 1701 is in both,
// so one list cannot pass for the other.
const Fields WEEKLY_FORM = RecurrenceFields({{"type", "w"},
                                             {"interval", "2"},
                                             {"day1", "on"},
                                             {"day4", "on"},
                                             {"waitfor_selected", "1700*1701"},
                                             {"trigger_selected", "1701"}});

// Gives 18 fields: six boxes, and for each of the two mails a server_default and five texts.
Fields NotificationForm()
{
    Fields form;
    for (const char* box : {"auditnotifyenabled", "auditsucceed", "auditfail", "emailnotifyenabled",
                            "emailnotifybasedonsuccess", "emailnotifybasedonfail"})
        form[box] = "true";
    for (const std::string mail : {"_success_hidden", "_fail_hidden"}) {
        form["server_default" + mail] = "false";
        // Each text is its own key, such as cc_fail_hidden, so no two of the ten are equal and a
        // mixed-up field can be told from the right one.
        for (const std::string name : {"sender", "to", "cc", "subject", "msg"})
            form[name + mail] = name + mail;
    }
    return form;
}

// Some of these are posted, such as inboxlist/remove. A request belongs here because it leaves the
// store as it is, not because of how it is sent.
std::vector<SampleRequest> MakeShowingRequests()
{
    const Fields quick{{"qsched", "true"}};
    const Fields recurrence{{"interval", "2"}, {"retryCount", "1"}, {"retryInterval", "60"}};
    // The last entries go to other paths and so do without the builders. Logoff needs Fields() to
    // be posted: a bare {} would leave the optional empty and make it a get.
    return {
        Action("open", ACTION_COMMAND),
        Action("instances", ACTION_INSTANCES),
        Action("limits", ACTION_INSTANCE_LIMITS),
        Action("wizard", ACTION_NEW_OBJECT, {{"obtype", "QuarlinVantor.Publication"}, {"id", "1300"}}),
        WizardCommand("newpubprop"),
        WizardCommand("newl"),
        WizardCommand("newc", Fields{{"curcat", "1500"}, {"oldselcats", "1501"}, {"pagenav", "1"}, {"startat", "A"}}),
        WizardCommand("newbot"),
        Command("path2"),
        Command("path2/instance", {{"id", "2000"}, {"qsched", "true"}, {"bc", "61805"}, {"bcreturn", "prop"}}),
        Command("tabf", {{"tab", "dest"}}),
        Command("inst"),
        Command("category"),
        Submit("corpcat", {{"pageSortField", "Audit"}, {"pageName", "Audit"}, {"pageId", "1501"}}),
        Submit("corpcat/window", {{"indexName", "Audit"}, {"indexId", "1501"}, {"prevOrNext", "next"}}),
        Command("perscat"),
        Command("recurr"),
        Command("recurr/calendar", With(recurrence, {{"type", "c"}, {"calendar_selected", "1600"}})),
        Command("get_proc", quick),
        Command("quickschedframe"),
        Command("quickschedtabframe", quick),
        Command("quickschedmenu", quick),
        Submit("set_proc/step", With(SERVER_GROUP_FORM, {{"qschedulenextpage", "home"}}), quick),
        Command("dest"),
        Submit("dest/inbox", RECIPIENTS, {{"dest", "courier"}}),
        Submit("inboxlist", RECIPIENTS),
        Submit("inboxlist/remove", With(RECIPIENTS, {{"uorgselect", "rem_users"}})),
        Command("notification"),
        Command("schedulefor"),
        Submit("schedfor_list", With(RECIPIENTS, {{"uorgselect", "add_users"}})),
        Command("instpropframe", {{"iid", "2000"}}),
        Command("tmpinstprop/pending", {{"iid", "2000"}}),
        Command("tmpinstprop/done", {{"iid", "2002"}}),
        Command("tmpinstprop/failed", {{"iid", "2003"}}),
        Command("sendtofrm", {{"checkedItems", "2002"}}),
        Command("prop"),
        Command("dest_tab"),
        {"home", "home", {{"folder", "1300"}}},
        {"frameset", "AdminFrameset.jsp", {{"id", "1900"}, {"seltab", "History"}}},
        {"history", "history", {{"id", "1900"}}},
        {"candidates", "candidates", {{"id", "1900"}, {"list", "principals"}}},
        {"scopes", "scopes", {{"id", "1900"}}},
        {"admin", "admin.dkp", {{"cmd", "limits"}}},
        {"logoff", "/logoff", {}, Fields()},
    };
}

} // namespace

std::string CompanyObjects(std::string_view suffix)
{
    // Dumping escapes what JSON does not allow inside a string, and substr then drops the quotes
    // that dump puts around it: a"b is dumped as six characters, of which the middle four, a\"b,
    // are used. A suffix that is not valid UTF-8 makes dump throw.
    const std::string quoted = nlohmann::json(suffix).dump();
    return ToUtf8(ReplaceAll(COMPANY, L"@", FromUtf8(quoted.substr(1, quoted.size() - 2))));
}

PageAnswer SampleRequest::Send(PageClient& client) const
{
    std::wstring parameters;
    // Only the values are encoded, so a key must not hold characters that have a meaning in a URL.
    for (const auto& [key, value] : query)
        AppendSeparated(parameters, L"&", FromUtf8(key) + L'=' + SWebEncode::URLEncodeSimple(FromUtf8(value)));
    const std::string url = path + '?' + ToUtf8(parameters);
    // Replaces whatever cookies the client held, so one client can send many requests in turn.
    // Cookies for a request have to be set in the request, not in the client.
    client.cookies = cookies;
    return form ? client.Post(url, *form) : client.Get(url);
}

const std::vector<SampleRequest>& SavingRequests()
{
    // Made at the first call, because forms such as NEW_FORM are themselves filled during
    // start-up. A call from a static initializer of another source file could come before that.
    static const std::vector<SampleRequest> requests{
        WizardCommand("new", NEW_FORM),
        WizardCommand("new/filed", With(NEW_FORM, {{"categories", "1500*1510"}})),
        Submit("prop/lists", With(PROPERTIES_FORM, {{"add_principals", "1203"}, {"remove_principals", "1200"}})),
        Submit("prop/target", With(PROPERTIES_FORM, {{"add_target", ""}, {"profile", "1001"}, {"variable", "Tongue"}})),
        Submit("set_recurr/hourly",
               RecurrenceFields({{"interval", "3"}, {"X", "2"}, {"N", "30"}, {"updatesamepage", "false"}})),
        Submit("set_recurr/monthly",
               RecurrenceFields(
                   {{"type", "m"}, {"interval", "3"}, {"day2", "2"}, {"day3", "4"}, {"updatesamepage", "false"}})),
        Submit("set_recurr/calendar",
               RecurrenceFields({{"type", "c"}, {"calendar_selected", "1600"}, {"updatesamepage", "false"}})),
        Submit("set_recurr/weekly", WEEKLY_FORM),
        Submit("set_proc", SERVER_GROUP_FORM),
        Submit("set_dest/default", {{"dest", "default"}, {"cleanup", "true"}, {"server_default", "false"}}),
        Submit("set_dest/disk", DISK_FORM),
        Submit("set_dest/ftp", FTP_FORM),
        Submit("set_dest/mail", MAIL_FORM),
        Submit("set_dest/inbox", INBOX_FORM),
        Submit("set_notification", NotificationForm()),
        Submit("set_schedulefor", With(RECIPIENTS, {{"sched_for_others", "true"}})),
        Submit("run", {}),
        Submit("pause", {{"checkedItems", "2000*2001"}}),
        Submit("resume", {{"checkedItems", "2000*2001"}}),
        Submit("set_recurr/quick", WEEKLY_FORM, {{"qsched", "true"}, {"qschedrun", "true"}}),
        Submit("set_proc/reschedule", SERVER_GROUP_FORM, {{"id", "2000"}, {"reschedmod", "true"}}),
    };
    return requests;
}

const std::vector<SampleRequest>& ShowingRequests()
{
    static const std::vector<SampleRequest> requests = MakeShowingRequests();
    return requests;
}

const std::vector<SampleRequest>& AllRequests()
{
    // Holds copies that last until the program ends, so the references that RequestNamed gives out
    // stay valid.
    static const std::vector<SampleRequest> requests = [] {
        std::vector<SampleRequest> all = ShowingRequests();
        all.insert(all.end(), SavingRequests().begin(), SavingRequests().end());
        return all;
    }();
    return requests;
}

const SampleRequest& RequestNamed(std::string_view name)
{
    const auto found = std::ranges::find(AllRequests(), name, &SampleRequest::name);
    // For an unknown name the index equals the size, and at throws std::out_of_range where
    // dereferencing the end would be undefined.
    return AllRequests().at(static_cast<std::size_t>(found - AllRequests().begin()));
}

std::string RequestName(const testing::TestParamInfo<SampleRequest>& request)
{
    // GoogleTest takes only letters, digits and underscores here, and no name twice. set_dest/ftp
    // becomes set_dest_ftp, so a request must not already have that name.
    std::string name = request.param.name;
    std::ranges::replace(name, '/', '_');
    return name;
}

bool IsFailure(const PageAnswer& answer)
{
    // The status is not enough, as a page sent with 200 can still carry an error notice. A
    // redirect such as 303 without one is no failure.
    return answer.status >= 400 || answer.Contains(R"(class="notice error")");
}

bool IsExplained(const PageAnswer& answer)
{
    // Any page but generic-error passes, including that of a request that succeeded, so this says
    // nothing about success.
    return answer.Page() != "generic-error" || !answer.errorLog.empty();
}
