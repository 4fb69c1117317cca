// The values that all scheduling and delivery forms share.
#pragma once

#include "vklib/Inserts.h"

/// How a form's controls are marked for a user who may only look at them.
struct FormAccess {
    bool usable;

    Word Disabled() const { return Mark(!usable, L"DISABLED"); }
    Word ReadOnly() const { return Mark(!usable, L"READONLY"); }
};

inline Word Checked(bool set)
{
    return Mark(set, L"CHECKED");
}

/// How a scheduling form was asked for.
struct SchedulingMode {
    /// The request's "id".
    SWCharString id;
    /// Whether the form is a step of the quick schedule.
    bool quick = false;
    /// Whether that quick schedule replaces an instance.
    bool reschedule = false;
    /// Always so in the quick schedule; it is the repository's commit that checks the rights.
    bool editable = false;

    FormAccess Access() const noexcept { return {editable}; }

    /// "id" and, for a reschedule, "reschedmod".
    UrlQuery Query() const;
    /// The same with "qsched", for a form that is loaded again or leads to a further page.
    UrlQuery FullQuery() const;
    /// Its part after "id".
    UrlQuery QuickQuery() const;
};

/// The buttons under a scheduling form, in their order on the page. One that does not apply is empty.
struct ScheduleButtons {
    Markup schedule;
    Markup update;
    Markup reset;
    Markup cancel;
};
