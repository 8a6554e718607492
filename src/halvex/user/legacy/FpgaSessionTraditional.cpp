// Construction, the mode checks and the four attribute slots.
#include "halvex/user/legacy/FpgaSessionTraditional.h"

#include "errors/exception.h"
#include "errors/statusCodes.h"
#include "halvex/user/legacy/legacyFrame.h"
#include "halvex/user/legacy/legacyStatusCodes.h"
#include "halvex/user/session/basics/openFlags.h"
#include "halvex/user/session/basics/sessionStatusCodes.h"

namespace cvzeru {
namespace {

// Answers numbered attribute reads and writes according to the adapter's mode, and moves it from
// one mode to the next. During pass-through some of the ids also feed a sequence detector; a u32
// read made once the sequence is recognised switches to the handshake, which answers from a small
// table and leaves the chain alone. Writing 4 to attribute 23 then builds the user session from
// the bitfile text and open flags stored earlier. The helpers may throw, so the public slots run
// them inside legacyFrame.
constexpr uint32_t kNotAnswered = 0xFFFFFFFF;
constexpr uint32_t kAttributeOwnerText = 1;
constexpr uint32_t kAttributeIgnoredText = 3;
constexpr uint32_t kAttributeBitfileText = 14;
constexpr uint32_t kAttributeHandshake = 23;
constexpr uint32_t kHandshakeOpen = 4;
constexpr uint32_t kAttributeResetOnClose = 40;
constexpr uint32_t kAttributeStoredValue = 45;
constexpr uint32_t kStoredValueLeast = 2;
constexpr uint32_t kAttributeLastStep = 48;
constexpr uint32_t kAttributeFlashValue = 65;
constexpr uint32_t kAttributeOpenFlags = 87;
constexpr uint32_t kAttributeFlashCapabilities = 90;
// Added to whatever flags the host stored: the host can set further bits but cannot switch these
// off.
constexpr uint32_t kLegacyOpenFlags = kOpenFlagRestricted | kOpenFlagSkipSignatureCheck;

// Attributes a legacy host writes during the handshake that mean nothing here.
bool isIgnoredHandshakeWrite(uint32_t id) { return id == 17 || id == 35 || id == 37 || id == 38 || id == 39; }

}  // namespace

FpgaSessionTraditional::FpgaSessionTraditional(std::shared_ptr<DeviceInfo> device, ISessionFactory* factory,
                                               std::shared_ptr<IAttributeHandler> attributes,
                                               std::shared_ptr<IFlashManager> flash,
                                               std::unique_ptr<ILegacyBlockAccessor> blockAccessor)
    : device_(std::move(device)),
      factory_(factory),
      attributes_(std::move(attributes)),
      flash_(std::move(flash)),
      blockAccessor_(std::move(blockAccessor)) {
  // Checks the members because the moves above emptied the parameters. A null factory is accepted
  // here and matters only when the handshake opens a session.
  if (!device_ || !attributes_ || !flash_) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
}

// Members go in reverse order: the accessor, the text, the flash manager and
// chain, then the user session (closing the kernel-side session), the
// recogniser and the device.
FpgaSessionTraditional::~FpgaSessionTraditional() = default;

void FpgaSessionTraditional::refuse(tStatus* status, int line) {
  tStatus& target = legacyStatus(status);
  // Keeps an earlier error. Nothing is thrown, so the reserved slots can go on to return their
  // fixed values.
  if (!target.isFail()) reportLegacy(target, kErrorNotSupported, line);
}

void FpgaSessionTraditional::throwWrongMode() { cverr::throwStatus(kErrorLegacyWrongMode); }

user::Session& FpgaSessionTraditional::heldSession() {
  if (!session_) throwWrongMode();
  return *session_;
}

user::Session& FpgaSessionTraditional::sessionInOpenMode() {
  if (mode_ != kLegacyModeSessionOpen) throwWrongMode();
  return heldSession();
}

uint32_t FpgaSessionTraditional::chainGetU32(uint32_t id) {
  bool handled = false;
  const uint32_t value = attributes_->getU32Attribute(id, &handled);
  // An id that leaves the flag false becomes an error, and the value the chain returned is
  // discarded.
  if (!handled) cverr::throwStatus(kErrorAttributeNotHandled);
  return value;
}

void FpgaSessionTraditional::chainGetString(uint32_t id, char* buffer, uint32_t size, uint32_t* length) {
  bool handled = false;
  int32_t answered = 0;
  attributes_->getStringAttribute(id, buffer, size, &answered, &handled);
  if (!handled) cverr::throwStatus(kErrorAttributeNotHandled);
  if (length) *length = static_cast<uint32_t>(answered);
}

void FpgaSessionTraditional::chainSetU32(uint32_t id, uint32_t value) {
  bool handled = false;
  attributes_->setU32Attribute(id, value, &handled);
  if (!handled) cverr::throwStatus(kErrorAttributeNotHandled);
}

void FpgaSessionTraditional::chainSetString(uint32_t id, const char* text) {
  if (!text) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  bool handled = false;
  attributes_->setStringAttribute(id, text, &handled);
  if (!handled) cverr::throwStatus(kErrorAttributeNotHandled);
}

uint32_t FpgaSessionTraditional::getU32Attribute(uint32_t id, tStatus* given) {
  tStatus& status = legacyStatus(given);
  uint32_t value = kNotAnswered;
  legacyFrame(status, __LINE__, [&] {
    // Fed before the mode is chosen, so the read that completes the sequence is already answered
    // by the handshake table and not by the chain.
    sequence_.feedGetU32(id);
    // The one step into the handshake. String reads and u32 writes feed the detector too but do
    // not test it, so a sequence finished by one of them takes effect at the next u32 read.
    if (mode_ == kLegacyModePassThrough && sequence_.isRecognised()) mode_ = kLegacyModeHandshake;
    switch (mode_) {
      case kLegacyModePassThrough: value = getU32PassThrough(id, status, __LINE__); break;
      case kLegacyModeHandshake: value = getU32Handshake(id); break;
      case kLegacyModeSessionOpen: value = getU32SessionOpen(id); break;
      default: throwWrongMode();
    }
  });
  return value;
}

uint32_t FpgaSessionTraditional::getU32PassThrough(uint32_t id, tStatus& status, int line) {
  if (id == kAttributeFlashCapabilities) return flash_->getFlashCapabilities();
  if (id != kAttributeFlashValue) return chainGetU32(id);
  // The value is offered only when the capabilities are non-zero. Otherwise the host gets 0 with
  // the error, not the 0xFFFFFFFF of an unanswered read.
  if (flash_->getFlashCapabilities() != 0) return flash_->getFlashValue();
  reportLegacy(status, kErrorNotSupported, line);
  return 0;
}

uint32_t FpgaSessionTraditional::getU32Handshake(uint32_t id) {
  switch (id) {
    case 36:
    case 82: return 1;
    case kAttributeStoredValue: return storedValue_;
    case kAttributeLastStep:
    case 81: return 0;
    default: cverr::throwStatus(kErrorAttributeNotHandled);
  }
}

uint32_t FpgaSessionTraditional::getU32SessionOpen(uint32_t id) {
  if (id == kAttributeStoredValue) return storedValue_;
  if (id == kAttributeLastStep) return 0;
  return chainGetU32(id);
}

void FpgaSessionTraditional::getStringAttribute(uint32_t id, char* buffer, uint32_t size, uint32_t* length,
                                                tStatus* given) {
  legacyFrame(legacyStatus(given), __LINE__, [&] {
    switch (mode_) {
      case kLegacyModePassThrough:
        sequence_.feedGetString(id);
        return chainGetString(id, buffer, size, length);
      // Returns without touching the buffer or the length.
      case kLegacyModeHandshake: return;
      case kLegacyModeSessionOpen: return chainGetString(id, buffer, size, length);
      default: throwWrongMode();
    }
  });
}

void FpgaSessionTraditional::setU32Attribute(uint32_t id, uint32_t value, tStatus* given) {
  legacyFrame(legacyStatus(given), __LINE__, [&] {
    switch (mode_) {
      case kLegacyModePassThrough: return setU32PassThrough(id, value);
      case kLegacyModeHandshake: return setU32Handshake(id, value);
      case kLegacyModeSessionOpen: return setU32SessionOpen(id, value);
      default: throwWrongMode();
    }
  });
}

void FpgaSessionTraditional::setU32PassThrough(uint32_t id, uint32_t value) {
  // This id and the open flags are handled before the detector is fed, so they take no part in the
  // sequence and do not reach the chain.
  if (id == kAttributeFlashValue) return flash_->setFlashValue(value);
  if (id == kAttributeOpenFlags) {
    openFlags_ = value;
    return;
  }
  sequence_.feedSetU32(id, value);
  chainSetU32(id, value);
}

void FpgaSessionTraditional::setU32Handshake(uint32_t id, uint32_t value) {
  if (isIgnoredHandshakeWrite(id)) return;
  if (id == kAttributeHandshake) {
    // Any value but 4 is accepted and does nothing.
    if (value == kHandshakeOpen) openLegacySession();
    return;
  }
  if (id != kAttributeStoredValue) cverr::throwStatus(kErrorAttributeNotHandled);
  // Kept even when refused: the host reads back what it wrote.
  storedValue_ = value;
  // Writing 1 therefore fails, yet a later read of 45 returns 1; writing 2 succeeds.
  if (value < kStoredValueLeast) cverr::throwStatus(kErrorLegacyStoredValueTooSmall);
}

void FpgaSessionTraditional::setU32SessionOpen(uint32_t id, uint32_t value) {
  if (id == kAttributeResetOnClose) return heldSession().setResetOnClose(value != 0);
  chainSetU32(id, value);
}

// A failed open leaves the mode and the bitfile text as they were.
void FpgaSessionTraditional::openLegacySession() {
  openFlags_ |= kLegacyOpenFlags;
  // The text has to arrive during pass-through, since the handshake refuses attribute 14.
  if (bitfileText_.empty()) cverr::throwStatus(kErrorLegacyNoBitfile);
  if (!factory_) cverr::throwStatus(nCVBREMOS100::cvbremoerr_notLoaded);
  std::unique_ptr<user::Session> opened = factory_->createSession(device_, bitfileText_.c_str(), "", openFlags_);
  if (!opened) cverr::throwStatus(nCVBREMOS100::cvbremoerr_internalError);
  // Nothing above touches the session, the mode or the text, so the host can write 23 = 4 again
  // after a failure. The session is stored before the mode changes, so session-open mode implies a
  // held session.
  session_ = std::move(opened);
  mode_ = kLegacyModeSessionOpen;
  bitfileText_.clear();
}

void FpgaSessionTraditional::setStringAttribute(uint32_t id, const char* text, tStatus* given) {
  legacyFrame(legacyStatus(given), __LINE__, [&] {
    switch (mode_) {
      case kLegacyModePassThrough:
        // Text writes are not fed to the detector. The bitfile text is copied for the later open
        // and kept from the chain.
        if (id != kAttributeBitfileText) return chainSetString(id, text);
        if (!text) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
        bitfileText_ = text;
        return;
      case kLegacyModeHandshake:
        // Accepted and dropped, null included. Once the session is open, attribute 1 is still
        // dropped but 3 goes to the chain.
        if (id == kAttributeOwnerText || id == kAttributeIgnoredText) return;
        cverr::throwStatus(kErrorAttributeNotHandled);
      case kLegacyModeSessionOpen:
        if (id == kAttributeOwnerText) return;
        return chainSetString(id, text);
      default: throwWrongMode();
    }
  });
}

}  // namespace cvzeru
