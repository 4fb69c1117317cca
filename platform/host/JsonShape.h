// Says what a JSON value must look like, and where it does not.
#pragma once

#include "com/Types.h"
#include "vklib/FunctionRef.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace host {

using Json = nlohmann::json;

namespace shape {

/// What is wrong with a value, and the way to it from the value that was checked, such as "targets[0].profile".
struct Mismatch {
    std::string problem;
    std::string path;
};

/// Throws Mismatch for a value that does not have the shape.
using Shape = std::function<void(const Json&)>;

struct Key {
    enum Presence { Optional, Required };

    std::string name;
    Shape shape;
    Presence presence = Optional;
};

void Flag(const Json& value);
/// A text without a NUL character.
void Text(const Json& value);
Shape Number(LONG least, LONG most);
Shape OneOf(std::vector<std::string> words);
Shape ListOf(Shape element);
/// An object with these keys and no others.
Shape Record(std::vector<Key> keys);
/// An object with any keys that, as texts, have the first shape.
Shape MapOf(Shape key, Shape element);

/// Throws ComError with the line "<subject>: <problem>."
[[noreturn]] void Refuse(std::wstring_view subject, const std::string& problem);

/// What a text may hold at most. Each holds while the text is read, before the value that would pass it takes memory
/// or is looked at by anything that recurses, so that reading a text costs about as much memory as the text.
struct Bounds {
    /// Of arrays and objects inside each other.
    std::size_t depth = 64;
    /// Of each text, and of each key, in characters.
    std::size_t textLength = 10'000;
    /// Of all values, arrays and objects together.
    std::size_t values = 1'000'000;
};

/// Refuses a text that is not JSON, that goes past a bound, or in which an object names a key twice. A refusal names
/// the way to the value at fault.
Json Parse(std::string_view text, std::wstring_view subject, const Bounds& bounds = {});
/// Refuses a value that does not have the shape.
void Check(const Shape& shape, const Json& value, FunctionRef<std::wstring()> subject);

} // namespace shape
} // namespace host
