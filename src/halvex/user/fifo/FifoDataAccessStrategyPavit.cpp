/*
 * Runs the host's end of a ring on running totals: position counts the elements handed out or
 * copied since setBuffer, available the total known to be ready, and their difference can be taken
 * without asking the kernel. A request checks its size, makes room for copies still unreleased,
 * waits until the total reaches its end and then advances. Elements taken in place stay acquired
 * until the caller releases them, while read and write copy and release in one call. Before
 * setBuffer the depth is zero, so a nonzero count is refused.
 */
#include "halvex/user/fifo/FifoDataAccessStrategyPavit.h"

#include <algorithm>
#include <cstring>

#include "halvex/user/fifo/fifoStatusCodes.h"

namespace cvzeru {

namespace {

void fail(nCVBREMOS100::tStatus& status, int32_t code, uint64_t line) {
  status.setCode(code, "cvmalenoostrau", __FILE__, line);
}

}  // namespace

void FifoDataAccessStrategyPavit::setBuffer(void* newBuffer, uint64_t newDepth, uint64_t newMirror) {
  buffer = newBuffer;
  depth = newDepth;
  mirror = newMirror;
  acquired = 0;
  position = 0;
  index = 0;
  available = 0;
  unreleased = 0;
}

uint8_t* FifoDataAccessStrategyPavit::nextElement() const {
  return static_cast<uint8_t*>(buffer) + index * elementSize;
}

// A run may pass the ring's end by mirror elements; advance then counts those as the ring's first
// ones. With depth 8, index 6 and mirror 2 the run is 4 and the next index is 2.
uint64_t FifoDataAccessStrategyPavit::contiguousRoom() const { return depth - index + mirror; }

void FifoDataAccessStrategyPavit::advance(uint64_t count) {
  // A step is at most the ring's depth and the index stays below it, so one
  // subtraction brings the index back into the ring.
  position += count;
  index += count;
  if (index >= depth) index -= depth;
}

void FifoDataAccessStrategyPavit::makeRoomForUnreleased(uint64_t count, nCVBREMOS100::tStatus& status) {
  // With depth 8, nothing acquired and 3 unreleased, a count of 6 needs 9 places, so the 3 go back
  // first. If that fails, the failed status stops the request in waitForElements.
  if (unreleased == 0 || count + acquired + unreleased <= depth) return;
  acquirerReleaser->release(unreleased * elementSize, status);
  if (!status.isFail()) unreleased = 0;
}

uint64_t FifoDataAccessStrategyPavit::waitForElements(uint64_t count, bool clamp, uint32_t timeout, bool* timedOut,
                                                      uint64_t* remaining, nCVBREMOS100::tStatus& status) {
  if (status.isFail()) return 0;
  *timedOut = false;
  // Only in-place runs are clamped, since a copy can go round the end in pieces.
  if (clamp && depth != 0) count = std::min(count, contiguousRoom());
  const uint64_t target = position + count;
  // Known elements serve the request without the kernel; the remaining count
  // is then what is known. Only a bare question (count 0) for the remaining
  // count goes to the kernel, which alone can tell it more.
  if (target <= available && !(count == 0 && remaining != nullptr)) {
    if (remaining != nullptr) *remaining = available - position;
    return count;
  }
  // The kernel is asked for the running total, not the shortfall: at position 10, 4 elements of 8
  // bytes ask for 112 bytes. An answer of 160 makes 20 available, and the next 6 elements need no
  // call.
  const uint64_t bytes = acquirerReleaser->acquire(target * elementSize, timeout, timedOut, status);
  if (status.isFail()) return 0;
  available = std::max(available, bytes / elementSize);
  if (remaining != nullptr) *remaining = available - position;
  return *timedOut ? 0 : count;
}

void FifoDataAccessStrategyPavit::acquire(void** elements, uint64_t count, uint32_t timeout, bool* timedOut,
                                          uint64_t* acquiredCount, uint64_t* remaining,
                                          nCVBREMOS100::tStatus& status) {
  *elements = nullptr;
  *timedOut = false;
  *acquiredCount = 0;
  if (remaining != nullptr) *remaining = 0;
  if (status.isFail()) return;
  if (count > depth) return fail(status, kFifoErrorBadElementCount, __LINE__);
  // Unlike a count above depth, this one can fit after a release. The full count is tested, before
  // any clamping to the contiguous run.
  if (count + acquired > depth) return fail(status, kFifoErrorNoRoom, __LINE__);
  makeRoomForUnreleased(count, status);
  const uint64_t granted = waitForElements(count, true, timeout, timedOut, remaining, status);
  if (*timedOut || count == 0 || status.isFail()) return;
  *elements = nextElement();
  *acquiredCount = granted;
  acquired += granted;
  advance(granted);
  // waitForElements counted from the old position, so the granted elements are still included.
  if (remaining != nullptr) *remaining -= granted;
}

void FifoDataAccessStrategyPavit::read(void* destination, uint64_t count, uint32_t timeout, bool* timedOut,
                                       uint64_t* remaining, nCVBREMOS100::tStatus& status) {
  copyElements(Direction::outOfRing, destination, count, timeout, timedOut, remaining, status);
}

void FifoDataAccessStrategyPavit::write(const void* source, uint64_t count, uint32_t timeout, bool* timedOut,
                                        uint64_t* remaining, nCVBREMOS100::tStatus& status) {
  // Only read from: the direction decides which way the bytes go.
  copyElements(Direction::intoRing, const_cast<void*>(source), count, timeout, timedOut, remaining, status);
}

void FifoDataAccessStrategyPavit::copyElements(Direction direction, void* userBuffer, uint64_t count,
                                               uint32_t timeout, bool* timedOut, uint64_t* remaining,
                                               nCVBREMOS100::tStatus& status) {
  *timedOut = false;
  if (remaining != nullptr) *remaining = 0;
  if (status.isFail()) return;
  // A release names only a number of bytes, so copied elements could not be told from older ones
  // still held in place.
  if (acquired != 0) return fail(status, kFifoErrorElementsAcquired, __LINE__);
  if (count > depth) return fail(status, kFifoErrorBadElementCount, __LINE__);
  makeRoomForUnreleased(count, status);
  waitForElements(count, false, timeout, timedOut, remaining, status);
  if (status.isFail() || count == 0 || *timedOut) return;

  auto* user = static_cast<uint8_t*>(userBuffer);
  // With depth 8, index 6 and no mirror, 5 elements go as 2 and then 3, leaving the index at 3.
  for (uint64_t left = count; left != 0;) {
    const uint64_t piece = std::min(left, contiguousRoom());
    const uint64_t bytes = piece * elementSize;
    if (direction == Direction::outOfRing) {
      std::memcpy(user, nextElement(), bytes);
    } else {
      std::memcpy(nextElement(), user, bytes);
    }
    user += bytes;
    advance(piece);
    left -= piece;
  }
  if (remaining != nullptr) *remaining -= count;
  // Counted as acquired for a moment, because release refuses more than that.
  acquired += count;
  release(count, status);
  if (status.isFail()) {
    // Nobody holds copied elements: they wait for the next release instead of
    // blocking every later copy.
    acquired -= count;
    unreleased += count;
  }
}

void FifoDataAccessStrategyPavit::release(uint64_t count, nCVBREMOS100::tStatus& status) {
  if (status.isFail() || count == 0) return;
  if (count > acquired) return fail(status, kFifoErrorBadElementCount, __LINE__);
  // Earlier refused copies go along: 4 elements with 3 unreleased give back 7. Both counts change
  // only after success, so a refused call can be repeated.
  acquirerReleaser->release((count + unreleased) * elementSize, status);
  if (status.isFail()) return;
  acquired -= count;
  unreleased = 0;
}

}  // namespace cvzeru
