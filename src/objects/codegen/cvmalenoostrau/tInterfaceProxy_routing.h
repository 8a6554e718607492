// The board's routing interface: one operation per kernel request, each made
// from its row of the routing request table.
#pragma once

#include <cstdint>

#include "cvbremo/protons/devices/tDeviceInterfaceProxy.h"
#include "errors/tStatus.h"
#include "objects/codegen/cvmalenoostrau/routingRecords.h"

namespace nCVMALENOOSTRAU_24_0 {

class iInterfaceProxy_routing : public virtual nCVBREMO000::iInterfaceProxy {
 public:
  virtual void getRoutingValue(uint32_t* out, nCVBREMOS100::tStatus* status) = 0;
  // `capacity` holds the result array's capacity and receives the number of routes found.
  virtual uint32_t calculateRoute(uint64_t sessionId, const RouteSeed* seeds, uint32_t seedCount,
                                  const uint32_t* destinations, uint32_t destinationCount, uint32_t modifierFlags,
                                  RouteResult* results, uint32_t* capacity, nCVBREMOS100::tStatus* status) = 0;
  virtual void destroyRoute(uint32_t route, nCVBREMOS100::tStatus* status) = 0;
  // `capacity` holds the conflict array's capacity and receives the conflict count.
  virtual void reserveRoute(uint32_t ticket, RouteConflict* conflicts, uint32_t* capacity,
                            nCVBREMOS100::tStatus* status) = 0;
  virtual void programRoute(uint32_t route, nCVBREMOS100::tStatus* status) = 0;
  virtual void unreserveRoute(uint32_t route, nCVBREMOS100::tStatus* status) = 0;
  virtual void unprogramRoute(uint32_t route, nCVBREMOS100::tStatus* status) = 0;
  // `capacity` holds the id array's capacity and receives the id count.
  virtual void getRouteTerminalPath(uint32_t route, uint32_t* ids, uint32_t* capacity,
                                    nCVBREMOS100::tStatus* status) = 0;
  // The name is always NUL-terminated within `size` bytes.
  virtual void getTopographyName(char* buffer, uint32_t size, nCVBREMOS100::tStatus* status) = 0;
  virtual void resetTerminal(uint32_t terminalId, uint32_t floating, nCVBREMOS100::tStatus* status) = 0;
  virtual uint32_t calculateResetTerminal(uint64_t sessionId, uint32_t terminalId, uint32_t floating,
                                          nCVBREMOS100::tStatus* status) = 0;
};

// Closed until opened on the routing interface path; closes itself on destruction.
class tInterfaceProxy_routing : public nCVBREMO000::tDeviceInterfaceProxy, public virtual iInterfaceProxy_routing {
 public:
  tInterfaceProxy_routing() = default;
  ~tInterfaceProxy_routing() override;

  void getRoutingValue(uint32_t* out, nCVBREMOS100::tStatus* status) override;
  uint32_t calculateRoute(uint64_t sessionId, const RouteSeed* seeds, uint32_t seedCount,
                          const uint32_t* destinations, uint32_t destinationCount, uint32_t modifierFlags,
                          RouteResult* results, uint32_t* capacity, nCVBREMOS100::tStatus* status) override;
  void destroyRoute(uint32_t route, nCVBREMOS100::tStatus* status) override;
  void reserveRoute(uint32_t ticket, RouteConflict* conflicts, uint32_t* capacity,
                    nCVBREMOS100::tStatus* status) override;
  void programRoute(uint32_t route, nCVBREMOS100::tStatus* status) override;
  void unreserveRoute(uint32_t route, nCVBREMOS100::tStatus* status) override;
  void unprogramRoute(uint32_t route, nCVBREMOS100::tStatus* status) override;
  void getRouteTerminalPath(uint32_t route, uint32_t* ids, uint32_t* capacity,
                            nCVBREMOS100::tStatus* status) override;
  void getTopographyName(char* buffer, uint32_t size, nCVBREMOS100::tStatus* status) override;
  void resetTerminal(uint32_t terminalId, uint32_t floating, nCVBREMOS100::tStatus* status) override;
  uint32_t calculateResetTerminal(uint64_t sessionId, uint32_t terminalId, uint32_t floating,
                                  nCVBREMOS100::tStatus* status) override;
};

}  // namespace nCVMALENOOSTRAU_24_0
