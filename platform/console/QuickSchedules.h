// The objects that a web session's quick schedules are editing. A step of that wizard changes its object without
// saving it, so the object has to last until the next step. Threads may share the table.
#pragma once

#include "api/InfoObject.h"

#include <string>

#include <memory>
#include <mutex>
#include <vector>

namespace console {

class QuickSchedules {
public:
    /// One more than this drops the object that was used longest ago.
    static constexpr std::size_t MAX_OBJECTS = 16;

    struct Kept {
        /// Held for the whole of a request that uses the object.
        std::mutex turn;
        CComPtr<ISInfoObject> object;
        /// Names this run of the wizard in the forms of its steps, so that a form of an earlier run, which another
        /// window ended or started again, cannot use the object of this one.
        std::wstring run;
    };

    /// The object that is kept under the ID; null when there is none.
    std::shared_ptr<Kept> Find(LONG id);
    /// Keeps the object, unless another request was quicker. `openedFrom` is the ID of the object whose page the
    /// wizard returns to: for an instance, its parent.
    std::shared_ptr<Kept> Keep(LONG id, LONG openedFrom, CComPtr<ISInfoObject> object);
    void Drop(LONG id);
    void DropOpenedFrom(LONG id);

private:
    struct Entry {
        LONG id;
        LONG openedFrom;
        std::shared_ptr<Kept> kept;
    };

    std::shared_ptr<Kept> Touch(LONG id);

    std::mutex m_lock;
    /// In the order of their last use.
    std::vector<Entry> m_entries;
};

} // namespace console
