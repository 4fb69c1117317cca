#include "host/JsonShape.h"

#include "com/Boundary.h"
#include "vklib/Strings.h"

#include <algorithm>

namespace host::shape {
namespace {

/// A text in quotes and on one line, whatever it holds.
std::string Quoted(std::string_view text)
{
    return Json(text).dump();
}

void CheckPart(const Shape& shape, const Json& part, const std::string& step)
{
    try {
        shape(part);
    } catch (Mismatch& mismatch) {
        const bool joined = mismatch.path.empty() || mismatch.path.starts_with('[');
        mismatch.path = step + (joined ? "" : ".") + mismatch.path;
        throw;
    }
}

void RequireObject(const Json& value)
{
    if (!value.is_object())
        throw Mismatch{"must be an object"};
}

} // namespace

void Flag(const Json& value)
{
    if (!value.is_boolean())
        throw Mismatch{"must be true or false"};
}

void Text(const Json& value)
{
    if (!value.is_string())
        throw Mismatch{"must be a text"};
    if (value.get_ref<const std::string&>().find('\0') != std::string::npos)
        throw Mismatch{"must not hold a NUL character"};
}

Shape Number(LONG least, LONG most)
{
    return [=](const Json& value) {
        // As a double, a number beyond the signed range cannot wrap into it.
        if (!value.is_number_integer() || value.get<double>() < least || value.get<double>() > most)
            throw Mismatch{"must be a whole number from " + std::to_string(least) + " to " + std::to_string(most)};
    };
}

Shape OneOf(std::vector<std::string_view> words)
{
    return [words = std::move(words)](const Json& value) {
        if (value.is_string() && std::ranges::count(words, value.get_ref<const std::string&>()) > 0)
            return;
        std::string choices;
        for (const std::string_view word : words)
            choices += (choices.empty() ? "" : ", ") + Quoted(word);
        throw Mismatch{"must be one of " + choices};
    };
}

Shape ListOf(Shape element)
{
    return [element = std::move(element)](const Json& value) {
        if (!value.is_array())
            throw Mismatch{"must be an array"};
        for (std::size_t i = 0; i < value.size(); ++i)
            CheckPart(element, value[i], '[' + std::to_string(i) + ']');
    };
}

Shape Record(std::vector<Key> keys)
{
    return [keys = std::move(keys)](const Json& value) {
        RequireObject(value);
        for (const auto& item : value.items()) {
            if (std::ranges::count(keys, item.key(), &Key::name) == 0)
                throw Mismatch{"has the unknown key " + Quoted(item.key())};
        }
        for (const Key& key : keys) {
            if (const auto part = value.find(key.name); part != value.end())
                CheckPart(key.shape, *part, key.name);
            else if (key.presence == Key::Required)
                throw Mismatch{"lacks the key " + Quoted(key.name)};
        }
    };
}

Shape MapOf(Shape key, Shape element)
{
    return [key = std::move(key), element = std::move(element)](const Json& value) {
        RequireObject(value);
        for (const auto& item : value.items()) {
            const std::string step = '[' + Quoted(item.key()) + ']';
            CheckPart(key, item.key(), step);
            CheckPart(element, item.value(), step);
        }
    };
}

void Refuse(std::wstring_view subject, const std::string& problem)
{
    throw ComError(E_INVALIDARG, Concat({subject, L": ", FromUtf8(problem), L"."}));
}

Json Parse(std::string_view text, std::wstring_view subject)
{
    try {
        return Json::parse(text);
    } catch (const Json::exception& error) {
        // The library's text opens with a code of its own, and may end with a piece of the file, such as a password.
        std::string problem = error.what();
        problem = problem.substr(problem.find("] ") + 2);
        Refuse(Concat({subject, L" is not valid JSON"}), problem.substr(0, problem.find("; last read")));
    }
}

void Check(const Shape& shape, const Json& value, FunctionRef<std::wstring()> subject)
{
    try {
        shape(value);
    } catch (const Mismatch& mismatch) {
        Refuse(subject(), mismatch.path.empty() ? mismatch.problem : mismatch.path + ' ' + mismatch.problem);
    }
}

} // namespace host::shape
