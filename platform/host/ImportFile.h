// An import file that has been read and found sound, so that writing it needs no further checks.
#pragma once

#include "api/Publication.h"
#include "api/Repository.h"
#include "api/Scheduling.h"
#include "host/JsonShape.h"
#include "repository/Kinds.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace host {

/// What an object is to the entries that refer to it. Each but the last has an array in the file.
enum class Role {
    Profile,
    Group,
    User,
    Folder,
    Document,
    Category,
    Calendar,
    Event,
    ServerGroup,
    Publication,
    Instance,
    Other,
};

/// A word that the file may use, and what it stands for.
struct Word {
    std::string_view spelling;
    LONG value;
};

inline constexpr Word OUTPUT_FORMATS[] = {{"FullClient", qvOutputFormatFullClient},
                                          {"PDF", qvOutputFormatPDF},
                                          {"HTML", qvOutputFormatHTML},
                                          {"XLS", qvOutputFormatXLS}};
inline constexpr Word EVENT_TYPES[] = {{"custom", qvEventCustom}, {"file", qvEventFile}, {"schedule", qvEventSchedule}};
inline constexpr Word EVENT_OUTCOMES[] = {
    {"success", qvDependOnSuccess}, {"failure", qvDependOnFailure}, {"completion", qvDependOnCompletion}};
inline constexpr Word STATUSES[] = {{"pending", qvStatusPending},
                                    {"paused", qvStatusPaused},
                                    {"running", qvStatusRunning},
                                    {"success", qvStatusSuccess},
                                    {"failure", qvStatusFailure}};

/// Reads a time such as "2026-03-02 06:00"; nothing for another text, or a day that does not exist.
std::optional<DATE> ParseTime(const std::string& text);

/// One object of the file.
struct Entry {
    LONG id;
    Role role;
    /// Its position in its array.
    std::size_t position;
    const Json* keys;

    /// The array, the position and the name, for an error's description.
    std::wstring Label() const;
};

/// The kind of an entry other than an instance: the one that it names, or else its array's. A category's is the
/// corporate one.
const repository::Kind& KindOf(const Entry& entry);

class ImportFile {
public:
    /// Throws ComError for the first fault. `store` is only read.
    ImportFile(std::string_view text, ISObjectRepository* store);
    ImportFile(const ImportFile&) = delete;
    ImportFile& operator=(const ImportFile&) = delete;

    /// By role, and within a role in the file's order.
    const std::vector<Entry>& Entries() const noexcept { return m_entries; }
    const Json& Rights() const;

    /// Null for an ID that is not the file's.
    const Entry* Find(LONG id) const;
    /// What an object of the file or of the store may be to the entries that refer to it, by its kind; nothing when
    /// there is no such object.
    std::optional<std::vector<Role>> RolesOf(LONG id) const;
    /// Whether a category, of the file or of the store, lies under the personal categories.
    bool IsPersonal(LONG category) const;

private:
    void ListEntries();
    void CheckNothingIsStored() const;
    void CheckUserNames() const;
    void CheckForCycles() const;
    /// Empty for an ID that is not stored.
    const std::wstring& StoredKind(LONG id) const;

    CComPtr<ISObjectRepository> m_store;
    Json m_root;
    std::vector<Entry> m_entries;
    std::unordered_map<LONG, std::size_t> m_positions;
    mutable std::unordered_map<LONG, std::wstring> m_storedKinds;
};

/// The array or object under a key; an empty one when the key is absent.
const Json& Part(const Json& keys, const char* key);

} // namespace host
