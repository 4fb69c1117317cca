#include "host/JsonShape.h"

#include "com/Boundary.h"
#include "vklib/Strings.h"

#include <algorithm>
#include <cctype>
#include <optional>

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

/// The most bytes that one character takes in a JSON text: a pair of escaped surrogates.
constexpr std::size_t MOST_BYTES_PER_CHARACTER = 12;

/// A text or key of a JSON text, as it stands there.
struct Literal {
    std::size_t begin;
    bool key;
};

/// The first literal of more than `most` bytes between its quotes.
std::optional<Literal> LiteralLongerThan(std::string_view text, std::size_t most) noexcept
{
    for (std::size_t at = text.find('"'); at != std::string_view::npos; at = text.find('"', at + 1)) {
        const std::size_t begin = at;
        for (++at; at < text.size() && text[at] != '"'; ++at)
            at += text[at] == '\\' ? 1 : 0;
        if (at - begin - 1 <= most)
            continue;
        const std::size_t next = text.find_first_not_of(" \t\r\n", at + 1);
        return Literal{begin, next != std::string_view::npos && text[next] == ':'};
    }
    return std::nullopt;
}

/// Builds the value of a JSON text as the parser reads it, and refuses it as soon as it goes past a bound.
class BoundedReader {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    explicit BoundedReader(const Bounds& bounds) noexcept : m_bounds(bounds) {}

    bool null() { return Put(nullptr); }
    bool boolean(bool value) { return Put(value); }
    bool number_integer(number_integer_t value) { return Put(value); }
    bool number_unsigned(number_unsigned_t value) { return Put(value); }
    bool number_float(number_float_t value, const string_t& /*text*/) { return Put(value); }
    bool string(string_t& value)
    {
        CheckLength(value, Where());
        return Put(std::move(value));
    }
    // A JSON text holds none.
    bool binary(binary_t& /*value*/) { return false; }

    bool start_object(std::size_t /*size*/) { return Open(Json::object()); }
    bool key(string_t& key)
    {
        Level& level = m_open.back();
        level.key = key;
        CheckLength(key, Where());
        if (level.container->contains(key))
            throw Mismatch{"names the key " + Quoted(key) + " twice", PathOf(m_open.size() - 1)};
        level.slot = &(*level.container)[key];
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t /*size*/) { return Open(Json::array()); }
    bool end_array() { return Close(); }

    bool parse_error(std::size_t /*position*/, const std::string& /*token*/, const Json::exception& error)
    {
        // The library's text opens with a code of its own, and may end with a piece of the file, such as a password.
        std::string problem = error.what();
        problem = problem.substr(problem.find("] ") + 2);
        m_syntaxError = problem.substr(0, problem.find("; last read"));
        return false;
    }

    /// Throws the Mismatch that names the way to a literal that is too long.
    [[noreturn]] void RefuseLongLiteral(std::string_view text, const Literal& literal)
    {
        // What comes before it is read to find where it is.
        Json::sax_parse(text.substr(0, literal.begin), this);
        const std::string problem = "must be at most " + std::to_string(m_bounds.textLength) + " characters long";
        if (literal.key)
            throw Mismatch{"holds a key that " + problem, PathOf(m_open.size() - 1)};
        throw Mismatch{problem, Where()};
    }

    Json Take() noexcept { return std::move(m_root); }
    const std::string& SyntaxError() const noexcept { return m_syntaxError; }

private:
    /// An array or object that is being read.
    struct Level {
        Json* container;
        /// In an object, the last key read and the place for its value.
        std::string key;
        Json* slot = nullptr;
    };

    /// The way to the value that comes next.
    std::string Where() const { return PathOf(m_open.size()); }

    /// The way, as the shapes write it (`users[0].name`), to the value that is being read at a depth, or at the
    /// innermost one to the value that comes next.
    std::string PathOf(std::size_t depth) const
    {
        constexpr std::size_t longest = 200;
        const auto plain = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
        std::string path;
        for (std::size_t i = 0; i < depth && path.size() < longest; ++i) {
            const Level& level = m_open[i];
            if (level.container->is_array()) {
                const bool next = i + 1 == m_open.size();
                path += '[' + std::to_string(level.container->size() - (next ? 0 : 1)) + ']';
            } else if (!level.key.empty() && std::ranges::all_of(level.key, plain)) {
                path += (path.empty() ? "" : ".") + Shortened(level.key, longest);
            } else {
                path += '[' + Quoted(Shortened(level.key, longest)) + ']';
            }
        }
        return Shortened(path, longest);
    }

    /// At most about so many bytes of a text, cut between two characters.
    static std::string Shortened(std::string_view text, std::size_t longest)
    {
        if (text.size() <= longest)
            return std::string(text);
        std::size_t cut = longest;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        return std::string(text.substr(0, cut)) + "...";
    }

    void CheckLength(const std::string& text, const std::string& place) const
    {
        const auto characters =
            std::ranges::count_if(text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
        if (static_cast<std::size_t>(characters) > m_bounds.textLength)
            throw Mismatch{"must be at most " + std::to_string(m_bounds.textLength) + " characters long", place};
    }

    void Count()
    {
        if (++m_values > m_bounds.values)
            throw Mismatch{"holds more than " + std::to_string(m_bounds.values) + " values"};
    }

    Json* Place(Json value)
    {
        Count();
        if (m_open.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        Level& level = m_open.back();
        if (level.container->is_object())
            return &(*level.slot = std::move(value));
        level.container->push_back(std::move(value));
        return &level.container->back();
    }

    bool Put(Json value)
    {
        Place(std::move(value));
        return true;
    }

    bool Open(Json container)
    {
        if (m_open.size() == m_bounds.depth)
            throw Mismatch{"must not nest arrays and objects deeper than " + std::to_string(m_bounds.depth) + " levels",
                           Where()};
        m_open.push_back({Place(std::move(container))});
        return true;
    }

    bool Close()
    {
        m_open.pop_back();
        return true;
    }

    const Bounds& m_bounds;
    Json m_root;
    std::vector<Level> m_open;
    std::size_t m_values = 0;
    std::string m_syntaxError;
};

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

Shape OneOf(std::vector<std::string> words)
{
    return [words = std::move(words)](const Json& value) {
        if (value.is_string() && std::ranges::count(words, value.get_ref<const std::string&>()) > 0)
            return;
        std::string choices;
        for (const std::string& word : words)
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

Json Parse(std::string_view text, std::wstring_view subject, const Bounds& bounds)
{
    BoundedReader reader(bounds);
    try {
        // The parser holds each text whole, twice, before anything may look at it.
        if (const std::optional<Literal> literal =
                LiteralLongerThan(text, MOST_BYTES_PER_CHARACTER * bounds.textLength))
            BoundedReader(bounds).RefuseLongLiteral(text, *literal);
        if (Json::sax_parse(text, &reader))
            return reader.Take();
    } catch (const Mismatch& mismatch) {
        Refuse(subject, mismatch.path.empty() ? mismatch.problem : mismatch.path + ' ' + mismatch.problem);
    }
    Refuse(Concat({subject, L" is not valid JSON"}), reader.SyntaxError());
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
