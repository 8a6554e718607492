/*
 * Advances a state number from 0 to 5 by one step for each reported attribute access. Every feed
 * method first looks at the state without the mutex and returns early where the access cannot
 * matter. Otherwise it locks, reads the state again and stores the successor, which the two static
 * step functions or the write rule work out. State 5 is final, as no feed stores anything once it
 * has been reached.
 */
#include "halvex/user/legacy/accessSequenceDetector.h"

#include <mutex>

#include "errors/exception.h"
#include "errors/statusCodes.h"

namespace cvzeru {
namespace {

constexpr uint32_t kStringOwner = 1;
constexpr uint32_t kStringSubsystem = 4;
constexpr uint32_t kStringTargetClass = 6;
constexpr uint32_t kNumberHandshake = 23;
constexpr uint32_t kHandshakeValue = 2;
constexpr uint32_t kNumberAnyTime = 82;
constexpr uint32_t kNumberFourth = 58;
constexpr uint32_t kNumberLast = 48;

}  // namespace

AccessSequenceDetector::AccessSequenceDetector() {
  nCVBREMOS100::tStatus status(nCVBREMOS100::tStatus::kShortFormSize);
  mutex_.initialise(status);
  if (status.isFail()) cverr::throwStatus(nCVBREMOS100::cvbremoerr_internalError);
}

// String 6 is the only way out of state 0. Reading 6 and 4, writing 23 = 2, then reading 6, 1, 58
// and 48 gives the states 1, 1, 2, 2, 3, 4, 5.
int32_t AccessSequenceDetector::afterGetString(int32_t state, uint32_t id) {
  switch (state) {
    case 0: return id == kStringTargetClass ? 1 : 0;
    case 1: return id == kStringSubsystem || id == kStringTargetClass ? 1 : 0;
    // String 4 is no longer accepted here, unlike in state 1, and drops the sequence to 0.
    case 2: return id == kStringOwner ? 3 : id == kStringTargetClass ? 2 : 0;
    case 3: return id == kStringOwner ? 3 : 0;
    default: return 0;
  }
}

int32_t AccessSequenceDetector::afterGetU32(int32_t state, uint32_t id) {
  if (id == kNumberAnyTime) return state;
  if (state == 3 && id == kNumberFourth) return 4;
  if (state == 4 && id == kNumberLast) return kRecognised;
  return 0;
}

void AccessSequenceDetector::feedGetString(uint32_t id) {
  if (state_.load(std::memory_order_acquire) == kRecognised) return;
  std::lock_guard lock(mutex_);
  // Another thread may have stepped between the unlocked look and the lock, so the successor must
  // come from this second read; the older value could undo a step or overwrite 5.
  const int32_t state = state_.load(std::memory_order_relaxed);
  if (state == kRecognised) return;
  state_.store(afterGetString(state, id), std::memory_order_release);
}

void AccessSequenceDetector::feedSetU32(uint32_t id, uint32_t value) {
  const int32_t seen = state_.load(std::memory_order_acquire);
  // Numeric accesses cannot leave state 0, so they need no lock there.
  if (seen == 0 || seen == kRecognised) return;
  std::lock_guard lock(mutex_);
  const int32_t state = state_.load(std::memory_order_relaxed);
  if (state == kRecognised) return;
  // The write fits in state 1 alone; repeating 23 = 2 in state 2 goes back to 0.
  state_.store(state == 1 && id == kNumberHandshake && value == kHandshakeValue ? 2 : 0, std::memory_order_release);
}

void AccessSequenceDetector::feedGetU32(uint32_t id) {
  const int32_t seen = state_.load(std::memory_order_acquire);
  if (seen == 0 || seen == kRecognised) return;
  std::lock_guard lock(mutex_);
  const int32_t state = state_.load(std::memory_order_relaxed);
  if (state == kRecognised) return;
  state_.store(afterGetU32(state, id), std::memory_order_release);
}

}  // namespace cvzeru
