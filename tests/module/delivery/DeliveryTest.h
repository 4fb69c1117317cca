// A publication with an instance of each status, people to deliver to, and ways to read the forms back.
#pragma once

#include "api/Scheduling.h"
#include "support/Forms.h"
#include "support/PageCall.h"
#include "support/Probes.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

inline constexpr LONG PUBLICATION = 1900;
inline constexpr LONG SUCCEEDED_RUN = 2000;
inline constexpr LONG FAILED_RUN = 2001;
inline constexpr LONG RECURRING_RUN = 2002;
inline constexpr LONG PENDING_RUN = 2003;
inline constexpr LONG PAUSED_RUN = 2004;
/// May edit and schedule the publication, but not change its destination.
inline constexpr LONG EDITOR = 1201;
inline constexpr LONG READER = 1202;

/// What the form's fields hold, still HTML-encoded. A box or radio button is there only when it is checked.
inline Fields FieldsOf(const PageAnswer& answer)
{
    Fields fields;
    for (const std::string& input : Captures(answer.body, "<input ([^>]*)>")) {
        const auto name = Captures(input, R"re(name="([^"]*)")re");
        const auto value = Captures(input, R"re(value="([^"]*)")re");
        const bool isChoice = input.starts_with(R"(type="radio")") || input.starts_with(R"(type="checkbox")");
        const bool checked =
            input.find("CHECKED") != std::string::npos || input.find(R"(-flag="true")") != std::string::npos;
        if (!isChoice || checked)
            fields[name.at(0)] = value.empty() ? "on" : value[0];
    }
    for (const std::string& name : Captures(answer.body, R"re(<textarea [^>]*name="([^"]*)")re"))
        fields[name] = Captures(answer.body, "name=\"" + name + "\"[^>]*>\n([^<]*)</textarea>").at(0);
    for (const char* added : CONSOLE_FIELDS)
        fields.erase(added);
    return fields;
}

class DeliveryTest : public testing::Test {
protected:
    PageAnswer Show(std::string_view command, std::string_view extra = {})
    {
        return m_client.Get(PageClient::Command(PUBLICATION, command, extra));
    }

    PageAnswer Post(std::string_view command, const Fields& form, std::string_view extra = {})
    {
        return m_client.Post(PageClient::Command(PUBLICATION, command, extra), form);
    }

    static CComPtr<ISScheduleSettings> ScheduleOf(ISInfoObject* object)
    {
        return Get(object, &ISInfoObject::get_SchedulingInfo).OrThrow();
    }

    CComPtr<ISScheduleSettings> Stored() const { return ScheduleOf(m_platform.Open(PUBLICATION)); }

    /// Changes an object's schedule behind the pages' back.
    void Edit(LONG id, const std::function<void(ISScheduleSettings*)>& edit) const
    {
        const auto object = m_platform.Open(id);
        edit(ScheduleOf(object));
        ThrowIfFailed(object->Save());
    }

    /// A plug-in object of the kind, filled from the destination.
    CComPtr<ISDeliveryPlugin> PluginFor(ISDestination* destination, std::wstring_view kind) const
    {
        const auto found =
            RunQuery(m_platform.InfoStore(), Concat({L"SELECT * FROM DX_SYSTEMOBJECTS WHERE PX_NAME = '", kind, L"'"}));
        auto plugin = GetInterface<ISDeliveryPlugin>(GetItemAt(found.Value(), 1).OrThrow()).OrThrow();
        ThrowIfFailed(destination->CopyToPlugin(plugin));
        return plugin;
    }

    template <class Options>
    static CComPtr<Options> OptionsOf(ISDeliveryPlugin* plugin)
    {
        return GetInterface<Options>(Get(plugin, &ISDeliveryPlugin::get_ScheduleOptions).OrThrow()).OrThrow();
    }

    CComPtr<ISDestination> StoredDestination() const
    {
        return Get(Stored(), &ISScheduleSettings::get_Destination).OrThrow();
    }

    template <class Options>
    CComPtr<Options> StoredOptions(std::wstring_view kind) const
    {
        return OptionsOf<Options>(PluginFor(StoredDestination(), kind));
    }

    TestPlatform m_platform{R"({
        "groups": [{"id": 1100, "name": "Sales"}, {"id": 1101, "name": "Board <b>"}],
        "users": [{"id": 1200, "name": "Sales"}, {"id": 1201, "name": "editor"}, {"id": 1202, "name": "reader"},
                  {"id": 1203, "name": "O'Neill <b>"}],
        "documents": [{"id": 1400, "name": "Weekly sales"}, {"id": 1401, "name": "Summary", "kind": "Pelm"}],
        "calendars": [{"id": 1600, "name": "Quarter <ends>"}],
        "events": [{"id": 1700, "name": "Loaded <b>"}],
        "serverGroups": [{"id": 1800, "name": "Night <b>"}],
        "publications": [{"id": 1900, "name": "Sales", "documents": [1400], "principals": [1100]}],
        "instances": [
            {"id": 2000, "name": "Q1 %PX_ID%", "parent": 1900, "status": "success", "start": "2026-03-02 06:00",
             "end": "2026-03-02 06:04", "machine": "batch<1>", "file": "lvq://Output/1900/sales.pdf"},
            {"id": 2001, "name": "Sales", "parent": 1900, "status": "failure", "machine": "batch2", "error": "No <db>"},
            {"id": 2002, "name": "Sales", "parent": 1900, "recurring": true, "next": "2026-03-05 06:00"},
            {"id": 2003, "name": "Sales", "parent": 1900, "next": "2026-03-06 14:30"},
            {"id": 2004, "name": "Sales", "parent": 1900, "status": "paused"}],
        "rights": [{"principal": 1201, "object": 0, "rights": [3, 6, 21]}, {"principal": 1202, "object": 0, "rights": [3]}]
    })"};
    PageClient m_client{m_platform};
};
