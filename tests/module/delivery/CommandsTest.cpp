/*
 * Sends a table of commands through the delivery fixture and compares the page that each one
 * answers with. The commands share one form, so the table also records which of them stop for want
 * of a field of their own.
 */
#include "DeliveryTest.h"

namespace {

using Commands = DeliveryTest;

// The rows with "missing-post-value" are commands that need more than the shared form holds, such
// as "pause" and "set_dest". They still have to answer S_OK, because a missing field is reported
// as a page and not as a failed call.
TEST_F(Commands, EveryOneAnswersWithAPage)
{
    // A submit without a form gets as far as asking for its first field.
    const Fields pages{{"category", "category-list"},
                       {"corpcat", "category-list"},
                       {"dest", "destination"},
                       {"get_proc", "server-group"},
                       {"inboxlist", "recipient-picker"},
                       {"inst", "redirect"},
                       {"instpropframe", "object-frameset"},
                       {"new", "missing-post-value"},
                       {"newbot", "new-object-buttons"},
                       {"newc", "category-picker"},
                       {"newl", "new-object-folder"},
                       {"newpubprop", "new-object-properties"},
                       {"notification", "notification"},
                       {"path2", "breadcrumb"},
                       {"pause", "missing-post-value"},
                       {"perscat", "category-list"},
                       {"quickschedframe", "quick-schedule"},
                       {"quickschedmenu", "quick-schedule-menu"},
                       {"quickschedtabframe", "tab-frameset"},
                       {"recurr", "recurrence"},
                       {"resume", "missing-post-value"},
                       {"run", "redirect"},
                       {"schedfor_list", "recipient-picker"},
                       {"schedulefor", "schedule-for"},
                       {"sendtofrm", "object-frameset"},
                       {"set_dest", "missing-post-value"},
                       {"set_notification", "missing-post-value"},
                       {"set_proc", "missing-post-value"},
                       {"set_recurr", "missing-post-value"},
                       {"set_schedulefor", "schedule-for"},
                       {"tabf", "tab-frameset"},
                       {"tmpinstprop", "instance"}};
    // A row that is added or dropped has to be matched by a change here, and a mismatch ends the
    // test before any command is posted.
    ASSERT_EQ(pages.size(), 32U);
    for (const auto& [command, page] : pages) {
        // The form names one instance, one checked item and an object type, whether or not the
        // command reads them.
        const PageAnswer answer = Post(command, {}, "iid=2000&checkedItems=2003&obtype=QuarlinVantor.Publication");
        // The command is printed with a failure, since the loop goes on to the remaining rows.
        EXPECT_EQ(answer.result, S_OK) << command;
        EXPECT_EQ(answer.Page(), page) << command;
    }
    // The counterexample: "instprop", shown without this form, fails as a call.
    EXPECT_EQ(Show("instprop").result, E_FAIL);
}

} // namespace
