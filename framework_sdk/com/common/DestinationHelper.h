// Carries a destination's settings from one property bag to another. It keeps no state and takes no lock.
#pragma once

#include "api/PropertyBag.h"

/// Copies PX_PROGID and PX_DEST_SCHEDULEOPTIONS, with the options' credential, in place of the output's own. With
/// `checkProgID` the ProgID is not copied but must be the output's; without it both properties must be there. A
/// broken rule is reported for the given interface and class.
HRESULT CopyDestinationProperties(ISPropertyCollection* input, ISPropertyCollection* output, bool checkProgID,
                                  REFIID interfaceId, REFCLSID classId);
