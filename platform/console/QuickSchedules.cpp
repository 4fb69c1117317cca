/*
 * Keeps a short list of wizard objects, the longest unused first. Find and Keep go through Touch,
 * which moves an entry to the end, so a full list loses its front entry. m_lock guards the list
 * alone; a request holds Kept::turn while it works on the object, and its shared pointer keeps the
 * entry alive if another request drops it meanwhile.
 */
#include "console/QuickSchedules.h"

#include "console/RandomToken.h"

#include <algorithm>

namespace console {

std::shared_ptr<QuickSchedules::Kept> QuickSchedules::Find(LONG id)
{
    const std::lock_guard lock(m_lock);
    return Touch(id);
}

std::shared_ptr<QuickSchedules::Kept> QuickSchedules::Keep(LONG id, LONG openedFrom, CComPtr<ISInfoObject> object)
{
    const std::lock_guard lock(m_lock);
    // Two requests may both have found nothing before either came here; the later one gets the
    // entry of the first, and its own object is let go.
    if (std::shared_ptr<Kept> known = Touch(id))
        return known;

    auto kept = std::make_shared<Kept>();
    kept->object = std::move(object);
    kept->run = RandomToken(8);
    m_entries.push_back({id, openedFrom, kept});
    if (m_entries.size() > MAX_OBJECTS)
        m_entries.erase(m_entries.begin());
    return kept;
}

void QuickSchedules::Drop(LONG id)
{
    const std::lock_guard lock(m_lock);
    std::erase_if(m_entries, [&](const Entry& entry) { return entry.id == id; });
}

void QuickSchedules::DropOpenedFrom(LONG id)
{
    const std::lock_guard lock(m_lock);
    std::erase_if(m_entries, [&](const Entry& entry) { return entry.openedFrom == id; });
}

// The caller must hold m_lock. Touching A in [A, B, C] leaves [B, C, A], with the others in their
// order.
std::shared_ptr<QuickSchedules::Kept> QuickSchedules::Touch(LONG id)
{
    const auto found = std::ranges::find(m_entries, id, &Entry::id);
    if (found == m_entries.end())
        return nullptr;
    std::rotate(found, found + 1, m_entries.end());
    return m_entries.back().kept;
}

} // namespace console
