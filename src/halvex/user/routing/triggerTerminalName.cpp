// Terminal names of trigger lines as the route-configuration service knows
// them: the board by its alias, or by its PXI slot name when it has none.
#include <string>

#include "errors/exception.h"
#include "errors/statusCodes.h"
#include "halvex/user/routing/routingManager.h"

namespace cvzeru {
namespace {

constexpr uint32_t kChassisNumber = 27;
constexpr uint32_t kSlotNumber = 28;

}  // namespace

std::string formatPxiSlotName(uint32_t chassis, uint32_t slot) {
  return "PXI" + std::to_string(chassis) + "Slot" + std::to_string(slot);
}

// Asked of the PXI handler itself, not the chain. A board the query cannot
// place answers 0xFFFFFFFF for both, which still names a terminal.
std::string RoutingManager::makePxiSlotName() {
  bool chassisHandled = false;
  bool slotHandled = false;
  const uint32_t chassis = pxiHandler_->getU32Attribute(kChassisNumber, &chassisHandled);
  const uint32_t slot = pxiHandler_->getU32Attribute(kSlotNumber, &slotHandled);
  if (!chassisHandled || !slotHandled) cverr::throwStatus(nCVBREMOS100::cvbremoerr_internalError);
  return formatPxiSlotName(chassis, slot);
}

std::string RoutingManager::makeTriggerTerminalName(uint32_t line) {
  DeviceInfo board;
  board.persistentToken = deviceToken_;
  const std::string alias = aliasManager_ ? aliasManager_->getAlias(board) : std::string();
  const std::string suffix = "/PXI_Trig" + std::to_string(line);
  return "/" + (alias.empty() ? makePxiSlotName() : alias) + suffix;
}

}  // namespace cvzeru
