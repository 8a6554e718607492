// Watches a legacy host's attribute accesses for the fixed handshake that
// stands in for an open: read string 6 (then any reads of strings 4 and 6),
// write 23 = 2, any reads of string 6, read string 1 (and more of it), read
// numeric 58, read numeric 48. Reads of numeric 82 may come anywhere after
// the first step. Any access that does not fit starts over.
#pragma once

#include <atomic>
#include <cstdint>

#include "cvbremo/quarks/sync/tMutex.h"

namespace cvzeru {

class AccessSequenceDetector {
 public:
  static constexpr int32_t kRecognised = 5;

  // A mutex that cannot be made throws -52003.
  AccessSequenceDetector();

  void feedGetString(uint32_t id);
  void feedSetU32(uint32_t id, uint32_t value);
  void feedGetU32(uint32_t id);
  bool isRecognised() const { return state_.load(std::memory_order_acquire) == kRecognised; }

 private:
  static int32_t afterGetString(int32_t state, uint32_t id);
  static int32_t afterGetU32(int32_t state, uint32_t id);

  // Read without the mutex on the fast path: most accesses find 0 or 5.
  std::atomic<int32_t> state_{0};
  nCVMALENOOSTRAU_24_0::nCVBREMO000::tMutex mutex_;
};

}  // namespace cvzeru
