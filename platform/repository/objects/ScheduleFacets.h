// What calendars, events, delivery plug-ins and documents with a format answer besides ISInfoObject, as entries for the
// table of kinds.
#pragma once

#include "repository/Kinds.h"

namespace repository {

extern const FacetMaker CALENDAR_FACET;
extern const FacetMaker EVENT_FACET;
extern const FacetMaker DELIVERY_FACET;
extern const FacetMaker REPORT_FORMAT_FACET;

} // namespace repository
