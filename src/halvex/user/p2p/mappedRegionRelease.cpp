/*
 * Gives a mapped region back on the host's behalf without letting an exception reach the host.
 */
#include <memory>

#include "halvex/user/p2p/mappedP2PSinkCleanup.h"

namespace cvzeru::user {

void releaseMappedRegionCallback(void* ownerRecord, uint32_t key) {
  auto* record = static_cast<MappedRegionOwner*>(ownerRecord);
  if (!record || !record->fpga) return;
  try {
    record->fpga->unregisterMappedRegion(key);
  } catch (...) {
    return;
  }
  // This may drop the last reference to the FPGA object, so it has to follow the last use of
  // record->fpga.
  delete record;
}

}  // namespace cvzeru::user
