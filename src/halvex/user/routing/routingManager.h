// Reserves PXI backplane trigger lines for one board as routes of the
// route-configuration service, one route from the line's terminal to itself.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "cvbremo/quarks/sync/tMutex.h"
#include "cvtrevo/trevoCpp.h"
#include "errors/status.h"
#include "halvex/user/aliases/IAliasManager.h"
#include "halvex/user/attributes/IAttributeHandler.h"

namespace cvzeru {

// "PXI" chassis "Slot" slot, both unsigned decimal.
std::string formatPxiSlotName(uint32_t chassis, uint32_t slot);

class RoutingManager {
 public:
  // Nothing but the token is owned; the others outlive the manager. Without
  // an alias manager boards are named by slot. The PXI handler answers chassis
  // (27) and slot (28). Mutex failure: -52003.
  RoutingManager(const std::string& deviceToken, cvtrevoapi::TrevoCpp* routeLibrary, IAliasManager* aliasManager,
                 IAttributeHandler* pxiHandler);
  RoutingManager(const RoutingManager&) = delete;
  RoutingManager& operator=(const RoutingManager&) = delete;
  // Gives the route session back; lines still held are left to the service.
  ~RoutingManager();

  // Bit (line & 31) for every line held.
  uint32_t getReservedTriggers();
  // -63050 when held here or refused for others' reservations.
  void reserveTrigger(uint32_t line);
  // -63051 when not held here; a failed step keeps the line held.
  void unreserveTrigger(uint32_t line);

  // "/" alias (or PXI slot name) "/PXI_Trig" line.
  std::string makeTriggerTerminalName(uint32_t line);

 private:
  using Reservations = std::map<uint32_t, uint32_t>;

  std::string makePxiSlotName();
  uint32_t calculateTriggerRoute(const std::string& terminal);
  void discardRoute(uint32_t route) noexcept;

  uint64_t getRouteSession();
  uint32_t calculateRoute(const std::string& source, const std::string& destination);
  void reserveRoute(uint32_t route);
  void programRoute(uint32_t route);
  void unprogramRoute(uint32_t route);
  void unreserveRoute(uint32_t route);
  void destroyRoute(uint32_t route);
  // Runs one call of the library with a fresh status and throws its failure.
  void runRouteStep(const std::function<void(uint64_t session, cverr::Status& status)>& step);

  cvtrevoapi::TrevoCpp* routeLibrary_;
  uint64_t routeSession_ = 0;
  std::string deviceToken_;
  IAliasManager* aliasManager_;
  IAttributeHandler* pxiHandler_;
  nCVMALENOOSTRAU_24_0::nCVBREMO000::tMutex sessionMutex_;
  nCVMALENOOSTRAU_24_0::nCVBREMO000::tMutex reservationsMutex_;
  Reservations reservations_;
};

}  // namespace cvzeru
