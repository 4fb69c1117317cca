#include "console/FormRecords.h"

#include "console/RandomToken.h"

#include <algorithm>

namespace console {
namespace {

constexpr std::size_t ENTRY_BYTES = 128;
constexpr std::size_t TOKEN_BYTES = 16;

std::size_t BytesOf(const FormRecords::Served& served)
{
    std::size_t bytes = ENTRY_BYTES + served.page.size();
    for (const auto& [name, value] : served.shown)
        bytes += ENTRY_BYTES + (name.size() + value.value_or(L"").size()) * sizeof(wchar_t);
    return bytes;
}

std::size_t BytesOf(const Values& form)
{
    std::size_t bytes = ENTRY_BYTES;
    for (const auto& [name, value] : form)
        bytes += ENTRY_BYTES + (name.size() + value.size()) * sizeof(wchar_t);
    return bytes;
}

template <typename Entry>
auto FindIn(std::list<std::pair<std::wstring, Entry>>& entries, std::wstring_view key)
{
    return std::ranges::find_if(entries, [&](const auto& entry) { return entry.first == key; });
}

} // namespace

void FormRecords::NoteServed(const std::wstring& key, Served served)
{
    const std::size_t bytes = BytesOf(served);
    auto kept = std::make_shared<const Served>(std::move(served));
    const std::lock_guard lock(m_mutex);
    if (m_servedByKey.contains(key))
        return;
    m_served.entries.emplace_front(key, std::move(kept));
    m_servedByKey.emplace(key, m_served.entries.begin());
    m_served.bytes += bytes;
    while (m_served.bytes > SERVED_BUDGET && m_served.entries.size() > 1) {
        m_served.bytes -= BytesOf(*m_served.entries.back().second);
        m_servedByKey.erase(m_served.entries.back().first);
        m_served.entries.pop_back();
    }
}

std::shared_ptr<const FormRecords::Served> FormRecords::FindServed(std::wstring_view key) const
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_servedByKey.find(std::wstring(key));
    return found == m_servedByKey.end() ? nullptr : found->second->second;
}

std::optional<std::wstring> FormRecords::KeepTyped(Values form)
{
    const std::wstring key(form.Text(FORM_KEY_FIELD));
    const std::size_t bytes = BytesOf(form);
    if (key.empty() || !FindServed(key) || bytes > TYPED_BUDGET)
        return std::nullopt;
    std::wstring token = RandomToken(TOKEN_BYTES);
    const std::lock_guard lock(m_mutex);
    while (m_typed.bytes + bytes > TYPED_BUDGET && !m_typed.entries.empty()) {
        m_typed.bytes -= BytesOf(m_typed.entries.back().second.form);
        m_typed.entries.pop_back();
    }
    m_typed.entries.emplace_front(token, Typed{key, std::move(form)});
    m_typed.bytes += bytes;
    return token;
}

std::optional<FormRecords::Typed> FormRecords::TakeTyped(std::wstring_view token)
{
    const std::lock_guard lock(m_mutex);
    const auto found = FindIn(m_typed.entries, token);
    if (found == m_typed.entries.end())
        return std::nullopt;
    Typed typed = std::move(found->second);
    m_typed.bytes -= BytesOf(typed.form);
    m_typed.entries.erase(found);
    return typed;
}

} // namespace console
