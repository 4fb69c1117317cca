// Any text is either refused with a description, or gives a tree of the shape that the compiler relies on.
#include "com/Boundary.h"
#include "repository/query/Parser.h"

#include <algorithm>
#include <cstdlib>

namespace {

using namespace repository::query;
using Kind = Filter::Kind;

// Each level of nesting may add an OR, an AND, and a NOT or a relation function to the tree.
constexpr int MAX_HEIGHT = 3 * (MAX_DEPTH + 1) + 1;

bool HasItsParts(const Filter& filter)
{
    if (filter.kind <= Kind::In)
        return !filter.property.empty() && filter.operands.empty() &&
               (filter.kind == Kind::In || filter.values.size() == 1);
    if (filter.kind == Kind::And || filter.kind == Kind::Or)
        return filter.operands.size() >= 2;
    return filter.operands.size() == (filter.kind == Kind::Not ? 1 : 2);
}

bool IsSound(const Filter& filter, int height)
{
    return height <= MAX_HEIGHT && HasItsParts(filter) &&
           std::all_of(filter.operands.begin(), filter.operands.end(),
                       [&](const Filter& operand) { return IsSound(operand, height + 1); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* bytes, std::size_t size)
{
    try {
        const Query query = Parse(std::wstring(bytes, bytes + size));
        if (query.tables.empty() || query.top.value_or(0) < 0 || (query.where && !IsSound(*query.where, 1)))
            std::abort();
    } catch (const ComError& error) {
        if (error.Description().find(L" at character ") == std::wstring::npos)
            std::abort();
    }
    return 0;
}
