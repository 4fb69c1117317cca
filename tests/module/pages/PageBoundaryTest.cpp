// Lists that are paged by name, where names repeat across a page's end: each page goes on after its last row, or
// before its first, as its links tell, so that every object is on exactly one page whichever way one turns.

#include "support/PageCall.h"
#include "support/Probes.h"

#include <gmock/gmock.h>

#include <functional>

namespace {

using Texts = std::vector<std::string>;

const std::string NEW_PUBLICATION = "/admin/infoobject.dkp?action=-7&obtype=QuarlinVantor.Publication";
constexpr LONG PUBLICATION = 1900;

/// 999 names a0001 to a0999, then two named b and one c: a page of 1000 rows ends between the two b.
std::string Crowd(LONG firstId, const std::string& keys = {})
{
    const std::string more = keys.empty() ? "" : ", " + keys;
    std::string entries = NumberedEntries(firstId, 999, "a", keys);
    for (const auto& [offset, name] : {std::pair{999, "b"}, {1000, "b"}, {1001, "c"}})
        entries += R"(, {"id": )" + std::to_string(firstId + offset) + R"(, "name": ")" + name + '"' + more + "}";
    return entries;
}

Texts Ids(LONG firstId)
{
    Texts ids;
    for (LONG id = firstId; id < firstId + 1002; ++id)
        ids.push_back(std::to_string(id));
    return ids;
}

/// One page as a user sees it: its rows' IDs, and whether it offers the next and the previous page.
struct Shown {
    Texts ids;
    PageAnswer answer;
    bool next = false;
    bool previous = false;
};

Shown Read(const PageAnswer& answer, const std::string& rowPattern)
{
    Shown shown{Captures(answer.body, rowPattern), answer};
    const Texts turns = Captures(answer.body, "rel=\"(prev|next)\"");
    shown.next = std::ranges::count(turns, "next") > 0;
    shown.previous = std::ranges::count(turns, "prev") > 0;
    return shown;
}

/// A paged list: its first page, and the page that the next or the previous link of a page leads to.
struct PagedList {
    const char* name;
    std::string entries;
    LONG firstId;
    std::function<Shown(PageClient&)> first;
    std::function<Shown(PageClient&, const Shown&, bool next)> turn;
};

std::string Link(const Shown& from, const char* rel)
{
    return Captures(from.answer.body, std::string("rel=\"") + rel + "\" href=\"(.*?)\"").at(0);
}

Shown FolderPage(const PageAnswer& answer)
{
    return Read(answer, "data-usable=\"\\d\"><a data-folder=\"(\\d+)\"");
}

const std::string PICKER_ROW = "<li data-id=\"(\\d+)\" data-usable";

Shown PickerPage(PageClient& client, const Fields& position)
{
    Fields form = position;
    form["curcat"] = "1500";
    return Read(client.Post(NEW_PUBLICATION + "&cmd=newc&id=0", form), PICKER_ROW);
}

/// The recipients of the inbox destination, all the groups chosen.
Shown RecipientPage(PageClient& client, Fields position)
{
    std::string groups = "6000";
    for (LONG id = 6001; id < 6002 + 1000; ++id)
        groups += "," + std::to_string(id);
    position.insert({{"grouplist", groups}, {"userlist", ""}});
    return Read(client.Post(PageClient::Command(PUBLICATION, "dest", "dest=courier"), position),
                "<option value=\"(\\d+)\" >");
}

/// The groups of the inbox's picker, none of them chosen, without those of the platform.
Shown GroupPickerPage(PageClient& client, Fields position)
{
    position.insert({{"uorgselect", "groups"}, {"grouplist", ""}, {"userlist", ""}});
    Shown shown =
        Read(client.Post(PageClient::Command(PUBLICATION, "inboxlist"), position), "<option value=\"(\\d+)\" >");
    std::erase_if(shown.ids, [](const std::string& id) { return std::stol(id) < 1000; });
    return shown;
}

std::string Data(const Shown& page, const std::string& name)
{
    return Captures(page.answer.body, "data-" + name + "=\"(.*?)\"").at(0);
}

const PagedList LISTS[] = {
    {"folders of the wizard", "\"folders\": [" + Crowd(2000, R"("parent": 1300)") + "]", 2000,
     [](PageClient& client) { return FolderPage(client.Get(NEW_PUBLICATION + "&cmd=newl&id=1300")); },
     [](PageClient& client, const Shown& from, bool next) {
         return FolderPage(client.Get(Link(from, next ? "next" : "prev")));
     }},
    {"categories of the wizard", "\"categories\": [" + Crowd(4000, R"("parent": 1500)") + "]", 4000,
     [](PageClient& client) { return PickerPage(client, {}); },
     [](PageClient& client, const Shown& from, bool next) {
         // What the frame's script posts: the name and the ID of the row at the page's end.
         const std::string id = next ? from.ids.back() : from.ids.front();
         const Texts names = Captures(from.answer.body, "checkbox\"> <span class=\"name\">(.*?)<");
         return PickerPage(
             client,
             {{"pagenav", next ? "1" : "2"}, {"startat", next ? names.back() : names.front()}, {"startid", id}});
     }},
    {"recipients of the inbox", "\"groups\": [" + Crowd(6000) + "]", 6000,
     [](PageClient& client) { return RecipientPage(client, {}); },
     [](PageClient& client, const Shown& from, bool next) {
         // What the list's script posts: the key of the row at the page's end.
         const std::string end = next ? "last-" : "first-";
         const std::string prefix = next ? "start" : "end";
         return RecipientPage(client, {{prefix + "With", Data(from, end + "name")},
                                       {prefix + "Kind", Data(from, end + "kind")},
                                       {prefix + "Id", Data(from, end + "id")}});
     }},
    {"groups of the picker", "\"groups\": [" + Crowd(7000) + "]", 7000,
     [](PageClient& client) { return GroupPickerPage(client, {}); },
     [](PageClient& client, const Shown& from, bool next) {
         const std::string end = next ? "last-" : "first-";
         const std::string prefix = next ? "start" : "end";
         return GroupPickerPage(client,
                                {{prefix + "With", Data(from, end + "name")}, {prefix + "Id", Data(from, end + "id")}});
     }},
};

TEST(PageBoundary, EveryObjectIsOnExactlyOnePageInBothDirections)
{
    for (const PagedList& list : LISTS) {
        TestPlatform platform(R"({"folders": [{"id": 1300, "name": "Sales"}],
                                  "categories": [{"id": 1500, "name": "Top"}],
                                  "publications": [{"id": 1900, "name": "P", "parent": 1300}]})");
        platform.Import("{" + list.entries + "}");
        PageClient client(platform);

        std::vector<Shown> pages{list.first(client)};
        while (pages.back().next && pages.size() < 5)
            pages.push_back(list.turn(client, pages.back(), true));
        Texts forwards;
        for (const Shown& page : pages)
            forwards.insert(forwards.end(), page.ids.begin(), page.ids.end());
        EXPECT_EQ(forwards, Ids(list.firstId)) << list.name;
        EXPECT_EQ(pages.size(), 2U) << list.name;

        Shown page = pages.back();
        Texts backwards = page.ids;
        for (int turned = 0; page.previous && turned < 5; ++turned) {
            page = list.turn(client, page, false);
            backwards.insert(backwards.begin(), page.ids.begin(), page.ids.end());
        }
        EXPECT_EQ(backwards, Ids(list.firstId)) << list.name;
    }
}

} // namespace
