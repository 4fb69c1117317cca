// What a posted ID may name. A form offers objects of one kind for a field, and its submit stores an ID only when it
// names such an object, so that a request reaches no object beyond those that its form could have sent.
#pragma once

#include "BasicPage/PageContext.h"

/// The kinds of system object that the forms offer.
enum class Listed {
    ServerGroups,
    Users,
    Groups,
};

/// Ends the handler with the invalid-value page that names `field` unless each of `ids` names an object of `kind`.
/// A query that fails ends it with the error page.
void RequireListed(const PageContext& page, ISObjectRepository* repository, Listed kind, std::wstring_view field,
                   const std::vector<LONG>& ids);
