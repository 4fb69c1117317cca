// What the console remembers of the forms that it served: for whom, on which page, and what their fields showed, so
// that a form that is refused can be handed back with what its user typed; and the forms that arrived after their
// session had ended, until their users have logged on again. Both are bounded, and threads may share them.
#pragma once

#include "console/FormFields.h"
#include "console/Http.h"

#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace console {

/// The field in which each posted form carries a key of its own.
inline constexpr wchar_t FORM_KEY_FIELD[] = L"formkey";

class FormRecords {
public:
    struct Served {
        LONG user;
        /// The page that showed the form, as a request names it.
        std::string page;
        /// The version of the repository that it showed.
        LONG version;
        FieldValues shown;
        /// What held the page's object when the page showed it; 0 for none.
        LONG holder = 0;
    };

    struct Typed {
        /// The form's key, by which its served record is found.
        std::wstring key;
        Values form;
    };

    /// So much they keep at most, roughly, in bytes.
    static constexpr std::size_t SERVED_BUDGET = std::size_t{32} << 20;
    static constexpr std::size_t TYPED_BUDGET = std::size_t{16} << 20;

    void NoteServed(const std::wstring& key, Served served);
    /// Null when the key is unknown or forgotten.
    std::shared_ptr<const Served> FindServed(std::wstring_view key) const;

    /// Keeps a form that arrived after its session ended, for as long as there is room, and answers the token that
    /// takes it back. Only a form that this console served is kept; nothing, otherwise.
    std::optional<std::wstring> KeepTyped(Values form);
    /// The form that KeepTyped kept under the token, once.
    std::optional<Typed> TakeTyped(std::wstring_view token);

private:
    template <typename Entry>
    struct Kept {
        std::list<std::pair<std::wstring, Entry>> entries;
        std::size_t bytes = 0;
    };

    using ServedEntries = std::list<std::pair<std::wstring, std::shared_ptr<const Served>>>;

    mutable std::mutex m_mutex;
    /// The most recently served first.
    Kept<std::shared_ptr<const Served>> m_served;
    std::unordered_map<std::wstring, ServedEntries::iterator> m_servedByKey;
    Kept<Typed> m_typed;
};

} // namespace console
