// The bodies of getters and setters that each stand for one property of a bag. Threads may share a Settings.
#pragma once

#include "repository/bag/Bag.h"
#include "repository/bag/ListView.h"

#include <utility>

namespace repository {

/// Every member is a whole interface method. A getter answers `fallback` for a property that was never set, and
/// E_ITEM_NOT_FOUND where that is nothing.
class Settings {
public:
    explicit Settings(BagPath path) noexcept : m_path(std::move(path)) {}

    const BagPath& Path() const noexcept { return m_path; }

    /// For LONG, SHORT and enumerations.
    template <class Number>
    HRESULT GetNumber(std::wstring_view name, Number* out, std::optional<LONG> fallback,
                      const char* method = __builtin_FUNCTION()) const noexcept
    {
        const auto read = [&] { return static_cast<Number>(ValueOr(m_path.Read()->Long(name), fallback)); };
        return Answer(out, read, method);
    }

    HRESULT GetFlag(std::wstring_view name, VARIANT_BOOL* out, std::optional<bool> fallback,
                    const char* method = __builtin_FUNCTION()) const noexcept
    {
        const auto read = [&] { return ToVariantBool(ValueOr(m_path.Read()->Long(name), fallback) != 0); };
        return Answer(out, read, method);
    }

    HRESULT GetText(std::wstring_view name, BSTR* out, std::optional<std::wstring_view> fallback,
                    const char* method = __builtin_FUNCTION()) const noexcept
    {
        const auto read = [&] { return ValueOr(m_path.Read()->Text(name), fallback); };
        return Answer(out, read, method);
    }

    HRESULT PutNumber(std::wstring_view name, LONG value, const char* method = __builtin_FUNCTION()) const noexcept
    {
        return PlatformCall([&] { m_path.Make()->Set(name, CComVariant(value)); }, method);
    }

    HRESULT PutFlag(std::wstring_view name, VARIANT_BOOL value,
                    const char* method = __builtin_FUNCTION()) const noexcept
    {
        return PlatformCall([&] { m_path.Make()->Set(name, CComVariant(value != VARIANT_FALSE)); }, method);
    }

    HRESULT PutDate(std::wstring_view name, DATE value, const char* method = __builtin_FUNCTION()) const noexcept
    {
        return PlatformCall([&] { m_path.Make()->Set(name, CComVariant::Date(value)); }, method);
    }

    HRESULT PutText(std::wstring_view name, BSTR value, QvPropFlags flags = qvPropFlagNone,
                    const char* method = __builtin_FUNCTION()) const noexcept
    {
        return PlatformCall([&] { m_path.Make()->Set(name, CComVariant(BstrView(value)), flags); }, method);
    }

    /// Hands out the view that `make` gives of the nested bag of that name.
    template <class Interface, class Make>
    HRESULT GetView(std::wstring_view name, Interface** out, Make make,
                    const char* method = __builtin_FUNCTION()) const noexcept
    {
        const auto read = [&] { return make(m_path / name); };
        return Answer(out, read, method);
    }

private:
    template <class Value, class Fallback>
    static Value ValueOr(std::optional<Value> value, const std::optional<Fallback>& fallback)
    {
        return value ? std::move(*value) : Value(Required(fallback));
    }

    const BagPath m_path;
};

/// The base of a view whose members are the properties of one bag.
template <class... Faces>
class SettingsView : public Implements<Faces...> {
public:
    explicit SettingsView(BagPath path) noexcept : m_settings(std::move(path)) {}

protected:
    const Settings m_settings;
};

} // namespace repository
