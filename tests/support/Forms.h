// Well-formed forms for tests to post, and a way to vary them.
#pragma once

#include "support/PageClient.h"

#include <array>
#include <regex>

/// The hidden fields that the console adds to each of its forms, which change with every save and every run of the
/// quick schedule.
inline constexpr std::array<const char*, 3> CONSOLE_FIELDS{"pageversion", "formkey", "qschedkey"};

/// The page as its plug-in or page wrote it, without the console's hidden fields.
inline std::string WithoutConsoleFields(const std::string& body)
{
    static const std::regex added(std::string(R"re(<input type="hidden" name="()re") + CONSOLE_FIELDS[0] + "|" +
                                  CONSOLE_FIELDS[1] + "|" + CONSOLE_FIELDS[2] + R"re()" value="[0-9a-f]*">)re");
    return std::regex_replace(body, added, "");
}

/// The console's hidden fields of the page's first form, as a browser sends them back with it.
inline Fields ConsoleFieldsOf(const std::string& body)
{
    Fields fields;
    for (const char* name : CONSOLE_FIELDS) {
        const std::regex field(std::string(R"re(<input type="hidden" name=")re") + name +
                               R"re(" value="([0-9a-f]*)">)re");
        if (std::smatch found; std::regex_search(body, found, field))
            fields[name] = found[1];
    }
    return fields;
}

/// `form` with these fields added or replaced.
inline Fields With(Fields form, const Fields& changes)
{
    for (const auto& [name, value] : changes)
        form[name] = value;
    return form;
}

/// A whole recurrence form: daily, from 5 March 2031 at 14:30 to 9 November 2032 at 8:15.
inline Fields RecurrenceFields(const Fields& changes = {})
{
    const Fields form = {{"type", "d"},         {"interval", "1"},   {"retryCount", "2"},       {"retryInterval", "90"},
                         {"StartYear", "2031"}, {"StartMonth", "3"}, {"StartDay", "5"},         {"StartHour", "14"},
                         {"StartMinute", "30"}, {"EndYear", "2032"}, {"EndMonth", "11"},        {"EndDay", "9"},
                         {"EndHour", "8"},      {"EndMinute", "15"}, {"updatesamepage", "true"}};
    return With(form, changes);
}

/// A whole notification form: the audit and both mails switched on, each field of a mail holding its own name.
inline Fields NotificationFields(const Fields& changes = {})
{
    Fields form{{"auditnotifyenabled", "true"},
                {"auditsucceed", "true"},
                {"auditfail", "true"},
                {"emailnotifyenabled", "true"},
                {"emailnotifybasedonsuccess", "true"},
                {"emailnotifybasedonfail", "true"}};
    for (const std::string when : {"_success_hidden", "_fail_hidden"}) {
        form["server_default" + when] = "false";
        for (const std::string name : {"sender", "to", "cc", "subject", "msg"})
            form[name + when] = name;
    }
    return With(form, changes);
}

// A destination of each kind.
inline const Fields DISK_FORM{
    {"dest", "disk"},          {"cleanup", "true"},  {"server_default", "false"},   {"user", "courier"},
    {"password", "s3cret-pw"}, {"dir", "/srv/out/"}, {"filenametype", "specified"}, {"specname", "sales.%EXT%"}};
inline const Fields FTP_FORM =
    With(DISK_FORM, {{"dest", "ftp"}, {"host", "ftp.example"}, {"port", "2121"}, {"account", "books"}});
inline const Fields MAIL_FORM{{"dest", "smtp"},
                              {"cleanup", "true"},
                              {"server_default", "false"},
                              {"sender", "me@example"},
                              {"to", "a@example; b@example"},
                              {"cc", "c@example"},
                              {"subject", "Sales"},
                              {"msg", "\nSee\nthis"},
                              {"useattachment", "true"},
                              {"filenametype", "specified"},
                              {"specname", "sales.pdf"}};
inline const Fields INBOX_FORM{{"dest", "courier"},     {"cleanup", "true"},   {"server_default", "false"},
                               {"send_as", "shortcut"}, {"grouplist", "1100"}, {"userlist", "1203,1200"}};
