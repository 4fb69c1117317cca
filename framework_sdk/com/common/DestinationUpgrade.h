// Brings the destination of an old object's schedule up to the current layout, and keeps how that went. The function
// keeps no state and takes no lock; a record may be shared by threads.
#pragma once

#include "api/InfoObject.h"
#include "vklib/Strings.h"
#include "vklib/Threads.h"

#include <optional>

/// Moves a schedule's single destination to the end of its list of destinations, which is made when there is none,
/// and then every password of the list's destinations into their encrypted credentials; the versions 801 to 999 kept
/// a password scrambled. A destination that holds a credential has been moved already, whatever its password reads.
/// Every failure is the answer, and may leave the schedule half changed: an object that failed must not be stored as
/// it is then.
HRESULT UpgradeDestination(ISInfoObject* object, LONG version);

/// Whether the upgrade of a stored object failed, and why. Once it has, the object is in neither layout as a whole,
/// so it is refused every save.
class UpgradeRecord {
public:
    struct Failure {
        /// The version of the stored layout.
        LONG version;
        HRESULT hr;
        /// For a person, from the error info that the failure left.
        SWCharString reason;
    };

    /// Takes the reason of a failure from the calling thread's error info.
    void Note(LONG version, HRESULT hr);
    std::optional<Failure> Failed() const;
    /// The text that tells a person why the object cannot be saved; empty when it can.
    SWCharString Refusal() const;
    /// S_OK, or the reported E_UNEXPECTED that refuses a save.
    HRESULT CheckSave() const noexcept;

private:
    mutable CS_Wrapper m_lock;
    std::optional<Failure> m_failure;
};
