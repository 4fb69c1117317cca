// Variations of a form that a test posts.
#pragma once

#include "support/PageClient.h"

/// `form` with these fields added or replaced.
inline Fields With(Fields form, const Fields& changes)
{
    for (const auto& [name, value] : changes)
        form[name] = value;
    return form;
}
