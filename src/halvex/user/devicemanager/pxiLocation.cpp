/*
 * Looks up a board's chassis and slot by its PCI address and turns the pair into a token and slot
 * name. A session opened for one board stays in the caller's holder for the next. An exception
 * during the lookup, opening the session included, becomes a plain false.
 */
#include "halvex/user/devicemanager/pxiLocation.h"

#include "halvex/user/devicemanager/boardDescription.h"

namespace cvzeru {
namespace {

constexpr uint32_t kUnknown = 0xFFFFFFFF;

cvulmo::Session& validSession(UlmoLibrary& library, PxiSessionHolder& session) {
  if (!session || !session->isValid()) {
    // Built before the holder is touched, so a constructor that throws leaves the old session in
    // place.
    auto fresh = std::make_unique<cvulmo::Session>(0, library);
    session = std::move(fresh);
  }
  return *session;
}

}  // namespace

bool isPxiSessionInvalid(const PxiSessionHolder& session) { return !session || !session->isValid(); }

bool describePxiLocation(UlmoLibrary& library, PxiSessionHolder& session, uint32_t bus, uint32_t device,
                         uint32_t function, const std::string& model, std::string* token, std::string* pxiSlotName) {
  if (!library.loaded) return false;
  uint32_t chassis = kUnknown;
  uint32_t slot = kUnknown;
  try {
    cvulmo::DeviceAddress address;
    address.bus = bus;
    address.device = device;
    address.function = function;
    const cvulmo::Device board = validSession(library, session).openDeviceByAddress(address);
    chassis = board.getU32Attribute(cvulmo::kChassisNumberAttribute);
    slot = board.getU32Attribute(cvulmo::kSlotNumberAttribute);
  } catch (...) {
    return false;
  }
  // One unknown number is enough to refuse, and the outputs are still untouched here.
  if (chassis == kUnknown || slot == kUnknown) return false;
  *token = makeChassisToken(model, chassis, slot);
  *pxiSlotName = makePxiSlotName(chassis, slot);
  return true;
}

}  // namespace cvzeru
