// What calendars, events and delivery plug-ins answer besides ISInfoObject, as entries for the table of kinds.
#pragma once

#include "repository/Kinds.h"

namespace repository {

extern const FacetMaker CALENDAR_FACET;
extern const FacetMaker EVENT_FACET;
extern const FacetMaker DELIVERY_FACET;

} // namespace repository
