/*
 * Keeps forms in a list, the latest kept or saved first, with a map from each key to its place
 * there. Keep and Stored adjust the byte total and then let Forget drop forms from the far end
 * until the total fits the budget. Looking a form up does not move it forward.
 */
#include "repository/store/ShownForms.h"

#include "repository/store/Page.h"

#include <algorithm>

namespace repository {
namespace {

/// A page counts once, however many of its objects were shown; it stays counted when a save replaces one of them.
std::size_t BytesOf(const ShownForms::Objects& objects)
{
    std::size_t bytes = 0;
    std::vector<const Page*> pages;
    for (const auto& [id, shown] : objects) {
        if (shown.bag) {
            bytes += RoughBytes(shown.bag);
        } else if (std::ranges::find(pages, shown.page.get()) == pages.end()) {
            pages.push_back(shown.page.get());
            bytes += shown.page->Bytes();
        }
    }
    return bytes;
}

} // namespace

void ShownForms::Keep(const std::wstring& key, LONG user, Objects objects)
{
    const std::size_t bytes = BytesOf(objects);
    const std::lock_guard lock(m_mutex);
    // The earlier form goes even if the new one proves too large, so its key cannot bring back
    // outdated objects.
    if (const auto known = m_byKey.find(key); known != m_byKey.end()) {
        m_bytes -= known->second->bytes;
        m_forms.erase(known->second);
        m_byKey.erase(known);
    }
    // Such a form would make Forget drop all the others and then the form itself.
    if (bytes > BUDGET)
        return;
    m_forms.push_front({key, user, std::move(objects), bytes});
    m_byKey.emplace(key, m_forms.begin());
    m_bytes += bytes;
    Forget();
}

BagPtr ShownForms::ShownOf(const std::wstring& key, LONG user, LONG id) const
{
    // Find returns a copy made under the lock, so the page outlives a form dropped meanwhile, and
    // the bag is made without holding up other threads.
    const std::optional<Shown> shown = Find(key, user, id);
    if (!shown)
        return nullptr;
    return shown->bag ? shown->bag : shown->page->BagAt(shown->row);
}

std::optional<ShownForms::Shown> ShownForms::Find(const std::wstring& key, LONG user, LONG id) const
{
    const std::lock_guard lock(m_mutex);
    const auto known = m_byKey.find(key);
    if (known == m_byKey.end() || known->second->user != user)
        return std::nullopt;
    const auto object = known->second->objects.find(id);
    return object == known->second->objects.end() ? std::nullopt : std::optional(object->second);
}

void ShownForms::Stored(const std::wstring& key, LONG user, LONG id, BagPtr content)
{
    const std::size_t bytes = RoughBytes(content);
    const std::lock_guard lock(m_mutex);
    const auto known = m_byKey.find(key);
    if (known == m_byKey.end() || known->second->user != user)
        return;
    Form& form = *known->second;
    // An object that the form did not have yet gets an empty entry here, which counts as 0 bytes
    // before.
    Shown& kept = form.objects[id];
    const std::size_t before = kept.bag ? RoughBytes(kept.bag) : 0;
    kept = {nullptr, 0, std::move(content)};
    // The difference is unsigned, yet a smaller bag comes out right: going from 500 to 300 bytes
    // wraps round and takes 200 off.
    form.bytes += bytes - before;
    m_bytes += bytes - before;
    // Splicing keeps the iterator in the map valid, and at the front this form is the last to be
    // dropped.
    m_forms.splice(m_forms.begin(), m_forms, known->second);
    Forget();
}

void ShownForms::Forget()
{
    while (m_bytes > BUDGET && !m_forms.empty()) {
        m_bytes -= m_forms.back().bytes;
        m_byKey.erase(m_forms.back().key);
        m_forms.pop_back();
    }
}

} // namespace repository
