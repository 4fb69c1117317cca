// What all of the platform's lists share: the count, the index rules and the position of Next. Threads may share one.
#pragma once

#include "api/Lists.h"
#include "com/Object.h"
#include "vklib/Strings.h"

#include <mutex>
#include <optional>
#include <vector>

namespace repository {

template <class T>
constexpr bool IS_OPTIONAL = false;
template <class T>
constexpr bool IS_OPTIONAL<std::optional<T>> = true;

/// The body of a getter: it checks `out`, and stores there what `read` returns. That is a plain value, a text for a
/// BSTR, a CComVariant, or a CComPtr, or an optional of one: then nothing answers E_ITEM_NOT_FOUND, which is the
/// common answer of a lookup and costs no exception. After a failure `*out` is zero or null.
template <class Out, class Read>
HRESULT Answer(Out* out, Read&& read, const char* method = __builtin_FUNCTION()) noexcept
{
    if (out)
        *out = Out{};
    const auto store = [&](auto&& value) {
        if constexpr (std::is_same_v<Out, BSTR>)
            return CopyToBstr(std::forward<decltype(value)>(value), out);
        else if constexpr (std::is_pointer_v<Out> || std::is_same_v<Out, VARIANT>)
            *out = value.Detach();
        else
            *out = std::forward<decltype(value)>(value);
        return S_OK;
    };
    const auto body = [&] {
        if (!out)
            return E_POINTER;
        if constexpr (IS_OPTIONAL<std::remove_cvref_t<decltype(read())>>) {
            auto found = read();
            return found ? store(std::move(*found)) : E_ITEM_NOT_FOUND;
        } else {
            return store(read());
        }
    };
    return PlatformCall(body, method);
}

/// The value of an optional or a pointer. Throws E_ITEM_NOT_FOUND when it is empty.
template <class Holder>
auto Required(Holder holder)
{
    if (!holder)
        throw ComError(E_ITEM_NOT_FOUND);
    if constexpr (std::is_constructible_v<Holder, std::nullopt_t>)
        return std::move(*holder);
    else
        return holder;
}

/// The base of a class with one dual interface.
template <class Interface>
class ImplementsDual : public Implements<IDispatchImpl<Interface>> {
public:
    using Interfaces = InterfaceMap<Interface, Through<IDispatch, Interface>>;
};

/// An index as a caller gives it: a position or a text.
struct ListIndex {
    /// Throws E_ITEM_NOT_FOUND for a value that is neither.
    explicit ListIndex(const VARIANT& index);

    /// The ID of a text such as "#12".
    std::optional<LONG> Id() const noexcept;

    LONG position = 0;
    std::optional<std::wstring_view> text;
};

/// The reading half of a list whose elements are LONG, BSTR or interface pointers.
template <class Interface, class Element, class Base = Implements<Interface>>
class ListView : public Base {
public:
    HRESULT get_Count(LONG* count) noexcept final
    {
        return Answer(count, [&] { return Size(); });
    }

    HRESULT get_Item(VARIANT index, Element* element) noexcept final
    {
        return Answer(element, [&] { return ElementOf(index); });
    }

    HRESULT Reset() noexcept final
    {
        return PlatformCall([&] {
            const std::lock_guard lock(m_mutex);
            m_passed = 0;
        });
    }

    HRESULT Next(LONG count, Element* elements, LONG* fetched) noexcept final
    {
        if (fetched)
            *fetched = 0;
        return PlatformCall([&] {
            if (!elements || (!fetched && count != 1))
                return E_POINTER;
            if (count < 0)
                return E_INVALIDARG;

            const std::lock_guard lock(m_mutex);
            const LONG taken = std::min(count, Left());
            std::vector<decltype(Own(At(0)))> owned;
            for (LONG i = 1; i <= taken; ++i)
                owned.push_back(Own(At(m_passed + i)));
            for (auto& element : owned) {
                if constexpr (std::is_pointer_v<Element>)
                    *elements++ = element.Detach();
                else
                    *elements++ = element;
            }
            m_passed += taken;
            if (fetched)
                *fetched = taken;
            return taken == count ? S_OK : S_FALSE;
        });
    }

protected:
    /// LONG, a text, or a CComPtr.
    using Value = std::conditional_t<
        std::is_same_v<Element, BSTR>, std::wstring,
        std::conditional_t<std::is_pointer_v<Element>, CComPtr<std::remove_pointer_t<Element>>, Element>>;

    virtual LONG Size() = 0;
    /// `position` is between 1 and Size().
    virtual Value At(LONG position) = 0;
    /// The position that a text index stands for, in a list that has such indexes.
    virtual std::optional<LONG> Locate(const ListIndex& /*index*/) { return std::nullopt; }

    virtual Value ElementOf(const VARIANT& index)
    {
        const std::lock_guard lock(m_mutex);
        return At(PositionOf(index));
    }

    /// Throws E_ITEM_NOT_FOUND for an index that names no element.
    LONG PositionOf(const VARIANT& value)
    {
        const ListIndex index(value);
        const LONG position = index.text ? Locate(index).value_or(0) : index.position;
        if (position < 1 || position > Size())
            throw ComError(E_ITEM_NOT_FOUND);
        return position;
    }

    /// How many elements Next has not handed out yet.
    LONG Left() { return std::max(Size() - m_passed, 0); }

    /// Held around Size, At and Locate where they must agree, and guards the position.
    std::recursive_mutex m_mutex;
    LONG m_passed = 0;

private:
    static auto Own(Value value)
    {
        if constexpr (std::is_same_v<Element, BSTR>)
            return CComBSTR(value);
        else
            return value;
    }
};

} // namespace repository
