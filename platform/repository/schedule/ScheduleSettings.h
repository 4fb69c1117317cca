// An object's PX_SCHEDULEINFO behind ISScheduleSettings, and what scheduling makes of it. Threads may share a view.
#pragma once

#include "api/Scheduling.h"
#include "repository/bag/Bag.h"
#include "vklib/FunctionRef.h"

namespace repository {

CComPtr<ISScheduleSettings> MakeScheduleSettings(BagPath schedule);

/// Turns a copy of the scheduled object's properties into those of a pending run, with no trace of an earlier run.
/// It gets no PX_NEXTRUNTIME when its schedule has no run left. `storedCalendar` gives the properties of the calendar
/// object with an ID, or null.
void PrepareInstance(Bag& instance, FunctionRef<BagPtr(LONG)> storedCalendar);

} // namespace repository
