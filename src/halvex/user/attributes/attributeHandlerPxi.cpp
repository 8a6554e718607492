/*
 * Finds a board's chassis and slot by asking the PXI library with the bus address kept from
 * construction. Requests go through queryBoard(), which takes the mutex, opens the board in the
 * one kept session and reads a single value. A failed query becomes 0xFFFFFFFF or an empty text
 * but still counts as handled, so no later handler is asked.
 */
#include "halvex/user/attributes/attributeHandlerPxi.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "errors/exception.h"
#include "errors/statusCodes.h"

namespace cvzeru {
namespace {

constexpr uint32_t kChassisNumber = 27;
constexpr uint32_t kSlotNumber = 28;
constexpr uint32_t kSlotPosition = 30;
constexpr uint32_t kChassisName = 5;

}  // namespace

AttributeHandlerPxi::AttributeHandlerPxi(UlmoLibrary& library, const BoardEnumeration& board) : library_(library) {
  // Without the library the handler is still made, just with no session; its attributes then give
  // the failure answers.
  if (library_.loaded) session_ = std::make_unique<cvulmo::Session>(0, library_);
  {
    nCVBREMOS100::tStatus status(nCVBREMOS100::tStatus::kShortFormSize);
    // Has to come before the first query, which locks this mutex.
    mutex_.initialise(status);
    if (status.isFail()) cverr::throwStatus(nCVBREMOS100::cvbremoerr_internalError);
  }
  bus_ = readU32Property(board, PropertyGroup::bus, "pciBusNumber");
  device_ = readU32Property(board, PropertyGroup::bus, "pciDeviceNumber");
  function_ = readU32Property(board, PropertyGroup::bus, "pciFunctionNumber");
}

cvulmo::Device AttributeHandlerPxi::openBoardLocked() {
  if (!library_.loaded) cverr::throwStatus(nCVBREMOS100::cvbremoerr_notLoaded);
  // A session that has become invalid is replaced, so the handler recovers without being rebuilt.
  // The caller must hold mutex_, because other threads use the same session_.
  if (!session_ || !session_->isValid()) session_ = std::make_unique<cvulmo::Session>(0, library_);
  return session_->openDeviceByAddress({0, bus_, device_, function_});
}

uint32_t AttributeHandlerPxi::queryBoard(uint32_t id) {
  std::lock_guard lock(mutex_);
  // Declared after the lock and so destroyed before it: the device goes while the mutex is still
  // held.
  const cvulmo::Device board = openBoardLocked();
  switch (id) {
    case kChassisNumber:
      return board.getU32Attribute(cvulmo::kChassisNumberAttribute);
    case kSlotNumber:
      return board.getU32Attribute(cvulmo::kSlotNumberAttribute);
    default:
      // The position is an attribute of the slot, not of the board, hence the extra step.
      // getU32Attribute() lets only kSlotPosition get this far, but a direct caller of
      // queryBoard() gets the position for any other id too.
      return board.getContainingSlot().getU32Attribute(cvulmo::kSlotPositionAttribute);
  }
}

uint32_t AttributeHandlerPxi::getU32Attribute(uint32_t id, bool* handled) {
  if (id != kChassisNumber && id != kSlotNumber && id != kSlotPosition)
    return AttributeHandlerNone::getU32Attribute(id, handled);
  *handled = true;
  try {
    return queryBoard(id);
  } catch (const cverr::ExceptionBase&) {
    return 0xFFFFFFFF;
  }
}

// Only the query may fail quietly: a buffer too small even for the empty
// text is still the caller's error.
void AttributeHandlerPxi::getStringAttribute(uint32_t id, char* buffer, uint32_t bufferSize, int32_t* length,
                                             bool* handled) {
  if (id != kChassisName) return AttributeHandlerNone::getStringAttribute(id, buffer, bufferSize, length, handled);
  *handled = true;
  std::string text;
  try {
    char name[24];
    // Chassis 2 gives "PXI2". The longest text, "PXI-2147483648", takes 15 bytes with its
    // terminator, so 24 are enough.
    std::snprintf(name, sizeof name, "PXI%d", static_cast<int>(queryBoard(kChassisNumber)));
    text = name;
  } catch (const cverr::ExceptionBase&) {
    text.clear();
  }
  cverr::copyStringToBuffer(text, buffer, bufferSize, length);
}

}  // namespace cvzeru
