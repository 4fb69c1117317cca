/*
 * Walks a fixed list of values that an enumerator shares with its clones. Each enumerator has its
 * own position and mutex, while the list is never changed, so clones need no common lock. Next and
 * Skip both move through Advance, which stops at the end of the list and reports whether the full
 * count was there.
 */
#include "com/EnumVariant.h"

#include "com/Object.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

/// Shared by an enumerator and its clones.
using Values = std::shared_ptr<const std::vector<CComVariant>>;

class EnumVariant : public Implements<IEnumVARIANT> {
public:
    EnumVariant(Values values, std::size_t position) : m_values(std::move(values)), m_position(position) {}

    HRESULT Next(ULONG count, VARIANT* values, ULONG* fetched) noexcept override
    {
        // Set before an interceptor or a failure can end the call, so that the caller then reads 0
        // values.
        if (fetched)
            *fetched = 0;
        return PlatformCall([&] {
            if (!values || (!fetched && count != 1))
                return E_POINTER;
            const std::scoped_lock lock(m_mutex);
            const std::span wanted = Ahead(count);
            // Copied in full before anything is handed out, so that a failure leaves the caller nothing to free.
            for (CComVariant& copy : std::vector<CComVariant>(wanted.begin(), wanted.end()))
                *values++ = copy.Detach();
            if (fetched)
                *fetched = static_cast<ULONG>(wanted.size());
            // With 5 values and the position at 3, a count of 4 hands out 2, moves to 5 and
            // answers S_FALSE.
            return Advance(count);
        });
    }

    HRESULT Skip(ULONG count) noexcept override
    {
        return PlatformCall([&] {
            const std::scoped_lock lock(m_mutex);
            return Advance(count);
        });
    }

    HRESULT Reset() noexcept override
    {
        return PlatformCall([&] {
            const std::scoped_lock lock(m_mutex);
            m_position = 0;
        });
    }

    HRESULT Clone(IEnumVARIANT** copy) noexcept override
    {
        return PlatformCall([&] {
            const std::scoped_lock lock(m_mutex);
            // The copy starts at the current position and moves on by itself from there.
            return MakeObject<EnumVariant>(m_values, m_position).CopyTo(copy);
        });
    }

private:
    std::span<const CComVariant> Ahead(ULONG count) const noexcept
    {
        // The position never passes the size, so the subtraction cannot wrap. The caller holds the
        // mutex.
        return std::span(*m_values).subspan(m_position, std::min<std::size_t>(count, m_values->size() - m_position));
    }

    HRESULT Advance(ULONG count) noexcept
    {
        const std::size_t passed = Ahead(count).size();
        m_position += passed;
        return passed == count ? S_OK : S_FALSE;
    }

    const Values m_values;
    std::mutex m_mutex;
    std::size_t m_position;
};

} // namespace

HRESULT CreateEnumVariant(std::vector<CComVariant> values, IUnknown** enumerator) noexcept
{
    return PlatformCall([&] {
        auto shared = std::make_shared<const std::vector<CComVariant>>(std::move(values));
        return MakeObject<EnumVariant>(std::move(shared), std::size_t{0}).CopyTo(enumerator);
    });
}
