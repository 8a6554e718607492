// The FIFO operations of a session: the board's FIFO object of that number,
// under the reader lock (held through every wait), with this session's token.
#include <cstring>

#include "errors/exception.h"
#include "errors/statusCodes.h"
#include "halvex/user/fpga/lockHolders.h"
#include "halvex/user/session/basics/sessionStatusCodes.h"
#include "halvex/user/session/userSession.h"

namespace cvzeru::user {
namespace {

// The values run from 0 to 4 without a gap, so one comparison with the last of them rejects every
// unknown kind.
enum PropertyKind : uint32_t { kKindPointer = 0, kKindU32 = 1, kKindU64 = 2, kKindI32 = 3, kKindI64 = 4 };

// The host's 0xFFFFFFFF is the FIFO's -1: no limit.
int32_t fifoTimeout(uint32_t timeout) { return static_cast<int32_t>(timeout); }

// Null means the caller does not want the value. Operations clear their outputs before withFifo,
// so a refusal by the applied or idle check leaves zeros rather than old contents.
template <typename T>
void clear(T* value) {
  if (value) *value = T{};
}

// The caller's buffer is untyped, so its bytes are copied out; reading through a cast pointer
// would require it to be aligned for V. The type returned also selects the setProperty overload.
template <typename V>
V readValue(const void* value) {
  if (!value) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  V typed;
  std::memcpy(&typed, value, sizeof typed);
  return typed;
}

// The property is read into a local first, so the caller's buffer stays unchanged if getProperty
// throws. The local's type selects the overload.
template <typename V>
void storeValue(IFifo& fifo, uint32_t id, void* value) {
  if (!value) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  V typed{};
  fifo.getProperty(id, typed);
  std::memcpy(value, &typed, sizeof typed);
}

}  // namespace

// The reader hold ends when `use` returns, so the FIFO reference must not be kept beyond it. The
// applied and idle checks come before getFifo, so their errors win over anything the lookup
// reports. A long wait inside `use` also holds off downloadBitstream, which needs the writer hold.
// The template is defined in this source file, so only code here can instantiate it.
template <class Use>
void Session::withFifo(uint32_t fifo, Use use) {
  ReadLockHolder reader(*fpgaLock_);
  checkNotIdleLocked(appliedLocked());
  use(fpga_->getFifo(fifo));
}

void Session::configureFifo(uint32_t fifo, uint64_t depth, uint64_t* actualDepth) {
  clear(actualDepth);
  withFifo(fifo, [&](IFifo& object) { object.configure(depth, actualDepth, 0); });
}

void Session::setFifoProperty(uint32_t fifo, uint32_t id, uint32_t kind, void* value) {
  // Refused before the lock is taken: kind 5 for every session, and kind 0 for a restricted one.
  if (kind > kKindI64 || (kind == kKindPointer && restricted_)) cverr::throwStatus(kErrorNotSupported);
  withFifo(fifo, [&](IFifo& object) {
    // A null value is noticed only inside readValue, so a missing bitfile or an idle FPGA is
    // reported first.
    switch (kind) {
      case kKindPointer: return object.setProperty(id, readValue<void*>(value));
      case kKindU32: return object.setProperty(id, readValue<uint32_t>(value));
      case kKindU64: return object.setProperty(id, readValue<uint64_t>(value));
      case kKindI32: return object.setProperty(id, readValue<int32_t>(value));
      // Only kKindI64 gets here, because larger kinds were refused above. A new kind needs its own
      // case as well as a new upper bound in that check.
      default: return object.setProperty(id, readValue<int64_t>(value));
    }
  });
}

void Session::getFifoProperty(uint32_t fifo, uint32_t id, uint32_t kind, void* value) {
  // The same limits as in setFifoProperty, so a restricted session can neither set nor read a
  // pointer property.
  if (kind > kKindI64 || (kind == kKindPointer && restricted_)) cverr::throwStatus(kErrorNotSupported);
  withFifo(fifo, [&](IFifo& object) {
    switch (kind) {
      case kKindPointer: return storeValue<void*>(object, id, value);
      case kKindU32: return storeValue<uint32_t>(object, id, value);
      case kKindU64: return storeValue<uint64_t>(object, id, value);
      case kKindI32: return storeValue<int32_t>(object, id, value);
      default: return storeValue<int64_t>(object, id, value);
    }
  });
}

void Session::commitFifoConfiguration(uint32_t fifo) {
  // The token names this session to the FIFO object. The destructor passes the same value to
  // removeSessionFromFifos.
  withFifo(fifo, [&](IFifo& object) { object.commit(token()); });
}

void Session::startFifo(uint32_t fifo) {
  withFifo(fifo, [&](IFifo& object) { object.start(token()); });
}

void Session::stopFifo(uint32_t fifo) {
  // No token is passed, so the FIFO object is not told which session asked for the stop.
  withFifo(fifo, [&](IFifo& object) { object.stop(); });
}

void Session::unconfigureFifo(uint32_t fifo) {
  withFifo(fifo, [&](IFifo& object) { object.unconfigure(); });
}

void Session::readFifo(const Type& type, uint32_t fifo, void* data, uint64_t count, uint32_t timeout, bool* timedOut,
                       uint64_t* remaining) {
  clear(remaining);
  withFifo(fifo, [&](IFifo& object) {
    object.read(type, data, count, fifoTimeout(timeout), timedOut, remaining, token());
  });
}

void Session::writeFifo(const Type& type, uint32_t fifo, const void* data, uint64_t count, uint32_t timeout,
                        bool* timedOut, uint64_t* remaining) {
  clear(remaining);
  withFifo(fifo, [&](IFifo& object) {
    object.write(type, data, count, fifoTimeout(timeout), timedOut, remaining, token());
  });
}

// Where readFifo is given a buffer, this call hands out a pointer through elements. The reader
// hold ends on return, so the caller uses the elements outside it.
void Session::acquireFifoReadElements(const Type& type, uint32_t fifo, void** elements, uint64_t count,
                                      uint32_t timeout, bool* timedOut, uint64_t* acquired, uint64_t* remaining) {
  clear(elements);
  clear(acquired);
  clear(remaining);
  withFifo(fifo, [&](IFifo& object) {
    object.acquireForRead(type, elements, count, fifoTimeout(timeout), timedOut, acquired, remaining, token());
  });
}

// When a check refuses the call, elements is null and acquired is 0, so a caller can tell that
// nothing was handed out.
void Session::acquireFifoWriteElements(const Type& type, uint32_t fifo, void** elements, uint64_t count,
                                       uint32_t timeout, bool* timedOut, uint64_t* acquired, uint64_t* remaining) {
  clear(elements);
  clear(acquired);
  clear(remaining);
  withFifo(fifo, [&](IFifo& object) {
    object.acquireForWrite(type, elements, count, fifoTimeout(timeout), timedOut, acquired, remaining, token());
  });
}

// Region receives a pointer that stands for this acquisition and is later given to
// releaseFifoRegion, whereas the element calls are matched by count alone.
void Session::acquireFifoReadRegion(const Type& type, uint32_t fifo, uint64_t** region, void** elements,
                                    uint64_t count, uint32_t timeout, bool* timedOut, uint64_t* acquired,
                                    uint64_t* remaining) {
  clear(region);
  clear(elements);
  clear(acquired);
  clear(remaining);
  withFifo(fifo, [&](IFifo& object) {
    object.acquireRegionForRead(type, region, elements, count, fifoTimeout(timeout), timedOut, acquired, remaining,
                                token());
  });
}

void Session::acquireFifoWriteRegion(const Type& type, uint32_t fifo, uint64_t** region, void** elements,
                                     uint64_t count, uint32_t timeout, bool* timedOut, uint64_t* acquired,
                                     uint64_t* remaining) {
  clear(region);
  clear(elements);
  clear(acquired);
  clear(remaining);
  withFifo(fifo, [&](IFifo& object) {
    object.acquireRegionForWrite(type, region, elements, count, fifoTimeout(timeout), timedOut, acquired, remaining,
                                 token());
  });
}

// Passes the same checks as the acquire calls, so a release can itself be refused if the FPGA has
// gone idle in between.
void Session::releaseFifoElements(uint32_t fifo, uint64_t count) {
  withFifo(fifo, [&](IFifo& object) { object.releaseElements(count); });
}

void Session::releaseFifoRegion(uint32_t fifo, uint64_t* region) {
  withFifo(fifo, [&](IFifo& object) { object.releaseRegion(region); });
}

}  // namespace cvzeru::user
