// The interfaces of api/Directory.h, as entries for the table of kinds.
#pragma once

#include "repository/Kinds.h"

namespace repository {

extern const FacetMaker USER_FACET;
extern const FacetMaker USER_GROUP_FACET;
extern const FacetMaker PROFILE_FACET;
extern const FacetMaker CATEGORY_FACET;
extern const FacetMaker PERSONAL_CATEGORY_FACET;

} // namespace repository
