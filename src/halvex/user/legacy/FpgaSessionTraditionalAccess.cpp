// The slots that reach the board: programming, reset, FIFOs, register blocks,
// single registers and interrupts.
#include <limits>

#include "errors/exception.h"
#include "errors/statusCodes.h"
#include "halvex/user/legacy/FpgaSessionTraditional.h"
#include "halvex/user/legacy/legacyFifoType.h"
#include "halvex/user/legacy/legacyFrame.h"
#include "halvex/user/legacy/legacyStatusCodes.h"
#include "halvex/user/legacy/legacyWidthCode.h"
#include "halvex/user/session/basics/sessionStatusCodes.h"

namespace cvzeru {
namespace {

// Carries out the slots that act on the board, with the mode deciding whether a call is refused,
// ignored or passed to the held user session. Flash programming belongs to pass-through and goes
// to the flash manager instead, and block transfers may go to the block accessor before the mode
// is looked at. The FIFO slots test for a held session, not for the mode. Failures are thrown
// inside legacyFrame, and a FIFO time-out is thrown only after the session call has returned and
// its counts are stored.
constexpr uint32_t kTargetBitstream = 1;
constexpr uint32_t kTargetFlash = 2;

void requireBuffer(const void* buffer, uint64_t bytes) {
  // A null buffer is accepted for an empty transfer: null with 0 bytes passes, null with 4 bytes
  // throws.
  if (!buffer && bytes != 0) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
}

// Elements left, as the host's 32-bit signed count.
void narrowRemaining(uint64_t remaining, int32_t* out) {
  // Without an output the range is not checked, so a large count cannot fail a host that did not
  // ask for it.
  if (!out) return;
  // 2147483647 still fits; 2147483648 throws and leaves the output as it was.
  if (remaining > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
    cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  *out = static_cast<int32_t>(remaining);
}

void throwIfTimedOut(bool timedOut) {
  if (timedOut) cverr::throwStatus(kErrorLegacyFifoTimedOut);
}

}  // namespace

void FpgaSessionTraditional::programFlash(const void* data, uint32_t size, const char* text, uint32_t textLength) {
  // Null data clears the image, whatever the size and text say. A non-null pointer with size 0
  // writes an empty image instead.
  if (!data) return flash_->clearFlashImage();
  nCVBREMOS100::tStatus status(nCVBREMOS100::tStatus::kShortFormSize);
  ByteVector image;
  const auto* bytes = static_cast<const uint8_t*>(data);
  image.append(bytes, bytes + size, status);
  // Turns a failed copy into an exception before the flash manager is asked to write anything.
  if (status.isFail()) cverr::throwStatus(static_cast<int32_t>(status.code));
  // The text need not end in a NUL: exactly textLength bytes are taken.
  const std::string description = text && textLength ? std::string(text, textLength) : std::string();
  flash_->writeFlashImage(image, description);
}

void FpgaSessionTraditional::program(const void* data, uint32_t size, const char* text, uint32_t textLength,
                                     uint32_t target, tStatus* given) {
  legacyFrame(legacyStatus(given), __LINE__, [&] {
    switch (mode_) {
      case kLegacyModePassThrough:
        // Pass-through takes target 2 and an open session takes target 1; each refuses the
        // other's.
        if (target != kTargetFlash) cverr::throwStatus(kErrorNotSupported);
        return programFlash(data, size, text, textLength);
      case kLegacyModeHandshake: return;
      case kLegacyModeSessionOpen:
        if (target != kTargetBitstream) cverr::throwStatus(kErrorNotSupported);
        requireBuffer(data, size);
        return heldSession().downloadBitstream(static_cast<const uint8_t*>(data), size);
      default: throwWrongMode();
    }
  });
}

void FpgaSessionTraditional::reset(tStatus* given) {
  legacyFrame(legacyStatus(given), __LINE__, [&] { sessionInOpenMode().reset(); });
}

void FpgaSessionTraditional::configureFifo(uint32_t fifo, uint64_t depth, uint64_t* actualDepth, void*,
                                           tStatus* given) {
  // The session is stored just before the mode changes, so a FIFO call made before the open ends
  // in the wrong-mode error, even in the handshake, where register writes are ignored.
  legacyFrame(legacyStatus(given), __LINE__, [&] { heldSession().configureFifo(fifo, depth, actualDepth); });
}

void FpgaSessionTraditional::startFifo(uint32_t fifo, tStatus* given) {
  legacyFrame(legacyStatus(given), __LINE__, [&] { heldSession().startFifo(fifo); });
}

void FpgaSessionTraditional::stopFifo(uint32_t fifo, tStatus* given) {
  legacyFrame(legacyStatus(given), __LINE__, [&] { heldSession().stopFifo(fifo); });
}

void FpgaSessionTraditional::readFifo(uint32_t fifo, void* data, uint32_t count, uint32_t* typeCode,
                                      uint32_t timeout, uint32_t* transferred, int32_t* remaining,
                                      tStatus* given) {
  tStatus& status = legacyStatus(given);
  // Leaves before the count is zeroed, so a call made with a failed status changes none of the
  // host's outputs.
  if (status.isFail()) return;
  // Zeroed outside the frame, so that a missing session or a time-out leaves 0 here and not an old
  // value.
  if (transferred) *transferred = 0;
  legacyFrame(status, __LINE__, [&] {
    user::Session& session = heldSession();
    const Type type = legacyFifoType(typeCode);
    bool timedOut = false;
    uint64_t left = 0;
    // With a count of 100 and 40 elements left, a normal read stores 100 and 40. A time-out stores
    // 0 and 40, and then fails.
    session.readFifo(type, fifo, data, count, timeout, &timedOut, &left);
    // The elements are the host's now, whatever the count left says.
    if (!timedOut && transferred) *transferred = count;
    // Stored on a time-out too: it tells what is there.
    narrowRemaining(left, remaining);
    // Comes last, as throwing earlier would skip the count left. If that count does not fit, its
    // error is the one thrown.
    throwIfTimedOut(timedOut);
  });
}

void FpgaSessionTraditional::writeFifo(uint32_t fifo, const void* data, uint32_t count, uint32_t* typeCode,
                                       uint32_t timeout, int32_t* remaining, tStatus* given) {
  legacyFrame(legacyStatus(given), __LINE__, [&] {
    user::Session& session = heldSession();
    const Type type = legacyFifoType(typeCode);
    bool timedOut = false;
    uint64_t left = 0;
    session.writeFifo(type, fifo, data, count, timeout, &timedOut, &left);
    // Stored before the time-out check, so the host learns the count even when the write timed
    // out.
    narrowRemaining(left, remaining);
    throwIfTimedOut(timedOut);
  });
}

void FpgaSessionTraditional::acquireFifoElements(uint32_t fifo, void** elements, uint64_t count, uint32_t* typeCode,
                                                 bool write, uint32_t timeout, uint64_t* acquired,
                                                 uint64_t* remaining, tStatus* given) {
  legacyFrame(legacyStatus(given), __LINE__, [&] {
    user::Session& session = heldSession();
    const Type type = legacyFifoType(typeCode);
    bool timedOut = false;
    // Both directions hand the host's 64-bit outputs straight to the session, so nothing is
    // narrowed here.
    if (write)
      session.acquireFifoWriteElements(type, fifo, elements, count, timeout, &timedOut, acquired, remaining);
    else
      session.acquireFifoReadElements(type, fifo, elements, count, timeout, &timedOut, acquired, remaining);
    throwIfTimedOut(timedOut);
  });
}

void FpgaSessionTraditional::releaseFifoElements(uint32_t fifo, uint64_t count, tStatus* given) {
  legacyFrame(legacyStatus(given), __LINE__, [&] { heldSession().releaseFifoElements(fifo, count); });
}

// The width code is checked first, then an alternative accessor takes codes
// above 32 in any mode, and only then the mode decides; what a transfer
// through the session needs is checked last.
void FpgaSessionTraditional::readBlock(uint32_t offset, uint32_t count, void* buffer, uint32_t widthCode,
                                       tStatus* given) {
  legacyFrame(legacyStatus(given), __LINE__, [&] {
    const LegacyBlockAccess access = decodeLegacyBlockAccess(widthCode);
    // Gets the undecoded width code. Without an accessor such a code goes on to the mode switch
    // like the others.
    if (access.wantsAlternative && blockAccessor_) return blockAccessor_->readBlock(offset, count, buffer, widthCode);
    switch (mode_) {
      case kLegacyModePassThrough:
      case kLegacyModeHandshake: cverr::throwStatus(kErrorNotSupported);
      case kLegacyModeSessionOpen: {
        // Worked out before the buffer check, which allows a null buffer only for 0 bytes.
        const uint32_t bytes = legacyBlockBytes(access, count);
        requireBuffer(buffer, bytes);
        return heldSession().readBlock(offset, buffer, bytes, access.width, access.flags);
      }
      default: throwWrongMode();
    }
  });
}

void FpgaSessionTraditional::writeBlock(uint32_t offset, uint32_t count, const void* buffer, uint32_t widthCode,
                                        tStatus* given) {
  legacyFrame(legacyStatus(given), __LINE__, [&] {
    const LegacyBlockAccess access = decodeLegacyBlockAccess(widthCode);
    if (access.wantsAlternative && blockAccessor_)
      return blockAccessor_->writeBlock(offset, count, buffer, widthCode);
    switch (mode_) {
      case kLegacyModePassThrough: cverr::throwStatus(kErrorNotSupported);
      // A block write in the handshake is dropped without an error, while a block read there is
      // refused.
      case kLegacyModeHandshake: return;
      case kLegacyModeSessionOpen: {
        const uint32_t bytes = legacyBlockBytes(access, count);
        requireBuffer(buffer, bytes);
        return heldSession().writeBlock(offset, buffer, bytes, access.width, access.flags);
      }
      default: throwWrongMode();
    }
  });
}

uint32_t FpgaSessionTraditional::read32(uint32_t offset, tStatus* given) {
  // Returned when no register was read, including in the handshake, where no error goes with it.
  // The value alone does not tell this from a register holding 0xFFFFFFFF.
  uint32_t value = 0xFFFFFFFF;
  legacyFrame(legacyStatus(given), __LINE__, [&] {
    switch (mode_) {
      case kLegacyModePassThrough: cverr::throwStatus(kErrorNotSupported);
      case kLegacyModeHandshake: return;
      case kLegacyModeSessionOpen: value = heldSession().read32(offset); return;
      default: throwWrongMode();
    }
  });
  return value;
}

void FpgaSessionTraditional::write32(uint32_t offset, uint32_t value, tStatus* given) {
  legacyFrame(legacyStatus(given), __LINE__, [&] {
    switch (mode_) {
      case kLegacyModePassThrough: cverr::throwStatus(kErrorNotSupported);
      case kLegacyModeHandshake: return;
      case kLegacyModeSessionOpen: return heldSession().write32(offset, value);
      default: throwWrongMode();
    }
  });
}

void FpgaSessionTraditional::reserveIrqContext(tStatus* given) {
  legacyFrame(legacyStatus(given), __LINE__, [&] {
    // Before the open this does nothing and reports no error. Nothing is remembered either, so the
    // session opened later starts without that reservation.
    if (mode_ == kLegacyModeSessionOpen) heldSession().reserveIrqContext();
    else if (mode_ != kLegacyModePassThrough && mode_ != kLegacyModeHandshake) throwWrongMode();
  });
}

void FpgaSessionTraditional::unreserveIrqContext(tStatus* given) {
  legacyFrame(legacyStatus(given), __LINE__, [&] {
    if (mode_ == kLegacyModeSessionOpen) heldSession().unreserveIrqContext();
    else if (mode_ != kLegacyModePassThrough && mode_ != kLegacyModeHandshake) throwWrongMode();
  });
}

uint32_t FpgaSessionTraditional::waitOnIrqs(uint32_t mask, uint32_t timeout, tStatus* given) {
  tStatus& status = legacyStatus(given);
  uint32_t asserted = 0;
  legacyFrame(status, __LINE__, [&] {
    // Answers 0 at once, without waiting out the timeout, as there is no session to wait on.
    if (mode_ == kLegacyModePassThrough || mode_ == kLegacyModeHandshake) return;
    if (mode_ != kLegacyModeSessionOpen) throwWrongMode();
    bool timedOut = false;
    const uint32_t answered = heldSession().waitOnIrqs(mask, timeout, &timedOut);
    // Reported and not thrown, so the session's answer still reaches the host along with the
    // warning.
    if (timedOut) reportLegacy(status, kWarningLegacyIrqWaitTimedOut, __LINE__);
    asserted = answered;
  });
  return asserted;
}

}  // namespace cvzeru
