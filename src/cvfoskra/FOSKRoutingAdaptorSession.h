// One opened routing interface of a board: the kernel routing proxy, the
// board's topography, the caller's allocation function for result texts and a
// reader thread that passes the driver's demotion notifications on.
#pragma once

#include <cstdint>
#include <memory>

#include "cvbremo/protons/notifications/tThreadedIONotificationReader.h"
#include "cvfoskra/tDemotionNotification.h"
#include "cvfoskra/topographyInfo.h"
#include "objects/codegen/cvmalenoostrau/tInterfaceProxy_routing.h"
#include "routingAdaptorInterface/RoutingAdaptorSessionInterface.h"
#include "routingAdaptorInterface/routingAdaptorTypes.h"

namespace cvfosk {

// The longest routing interface path a session opens.
inline constexpr size_t kMaxRoutingInterfacePath = 256;
// Selector of the driver's demotion notification.
inline constexpr uint32_t kDemotionSelector = 0x80000000;

// No lock: each operation builds its own records and texts, and the topography
// is read-only. The demotion function runs on the reader thread; destruction
// joins it.
class FOSKRoutingAdaptorSession : public cvtrevo::RoutingAdaptorSessionInterface {
 public:
  FOSKRoutingAdaptorSession(const char* routingInterfacePath, cvtrevo::ReallocateFunction reallocate,
                            cvtrevo::DemotionFunction demotion, void* context);
  ~FOSKRoutingAdaptorSession() override;
  FOSKRoutingAdaptorSession(const FOSKRoutingAdaptorSession&) = delete;
  FOSKRoutingAdaptorSession& operator=(const FOSKRoutingAdaptorSession&) = delete;

  void getHandledConstraints(char** out) override;
  uint32_t calculateRoute(const char* seeds, const char* destinations, const char* modifiers, char** out) override;
  void reserveRoute(uint32_t ticket, char** conflictsOut) override;
  void programRoute(uint32_t route) override;
  void unprogramRoute(uint32_t route) override;
  void unreserveRoute(uint32_t route) override;
  void beginExceptionalRouteDestruction() override {}
  void destroyRoute(uint32_t route) override;
  void getRouteTerminalPath(uint32_t route, char** out) override;
  cvtrevo::TerminalIteratorInterface* getAllTerminals() override;
  uint32_t calculateResetTerminal(cvtrevo::TerminalIteratorInterface* iterator, const char* mode) override;

  const TopographyInfo& topography() const { return *topography_; }
  nCVMALENOOSTRAU_24_0::tInterfaceProxy_routing& proxy() { return proxy_; }
  cvtrevo::ReallocateFunction reallocateFunction() const { return reallocate_; }
  // What calculation requests and the kernel's conflict reports call this session.
  uint64_t sessionId() const { return reinterpret_cast<uint64_t>(this); }

 private:
  void openInterface(const char* routingInterfacePath);
  // Destroys the routes of these results, ignoring refusals.
  void destroyRoutesQuietly(const nCVMALENOOSTRAU_24_0::RouteResult* results, uint32_t count) noexcept;
  void stopReader();

  nCVMALENOOSTRAU_24_0::tInterfaceProxy_routing proxy_;
  cvtrevo::ReallocateFunction reallocate_;
  const TopographyInfo* topography_ = nullptr;
  std::unique_ptr<nCVMALENOOSTRAU_24_0::nCVBREMO000::tThreadedIONotificationReader> reader_;
  tDemotionNotification demotion_;
};

// Allocates and constructs a session; a failed construction passes its exception on.
cvtrevo::RoutingAdaptorSessionInterface* createRoutingAdaptorSession(const char* routingInterfacePath,
                                                                     cvtrevo::ReallocateFunction reallocate,
                                                                     cvtrevo::DemotionFunction demotion,
                                                                     void* context);

}  // namespace cvfosk
