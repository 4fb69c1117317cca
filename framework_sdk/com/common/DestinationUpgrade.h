// Brings the destination of an old object's schedule up to the current layout. It keeps no state and takes no lock.
#pragma once

#include "api/InfoObject.h"

/// Moves a schedule's single destination into the list of destinations. For the versions 801 to 999 it also moves
/// that destination's password into the encrypted credential. Every failure is the answer, and may leave the schedule
/// half changed: an object that failed must not be stored as it is then.
HRESULT UpgradeDestination(ISInfoObject* object, LONG version);
