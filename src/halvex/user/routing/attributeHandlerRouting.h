// First link of every attribute chain that has the route-configuration client:
// PXI trigger lines (31 reserve, 32 release, 33 the held mask) and the two
// texts a route-configuration service needs to use this library as the
// board's routing adaptor.
#pragma once

#include <cstdint>
#include <string>

#include "halvex/user/attributes/IAttributeHandler.h"
#include "halvex/user/routing/routingManager.h"

namespace cvzeru {

class AttributeHandlerRouting final : public AttributeHandlerNone {
 public:
  static constexpr uint32_t kStringAdaptorLibraryFileName = 15;
  static constexpr uint32_t kStringRoutingInterfacePath = 16;
  static constexpr uint32_t kU32ReservePxiTrigger = 31;
  static constexpr uint32_t kU32UnreservePxiTrigger = 32;
  static constexpr uint32_t kU32ReservedPxiTriggers = 33;

  // The library, alias manager and PXI handler are not owned.
  AttributeHandlerRouting(const std::string& deviceToken, cvtrevoapi::TrevoCpp* routeLibrary,
                          IAliasManager* aliasManager, IAttributeHandler* pxiHandler,
                          const std::string& adaptorLibraryFileName, const std::string& routingInterfacePath,
                          bool stringsAvailable);

  uint32_t getU32Attribute(uint32_t id, bool* handled) override;
  // Without stringsAvailable, 15 and 16 throw -63196.
  void getStringAttribute(uint32_t id, char* buffer, uint32_t bufferSize, int32_t* length, bool* handled) override;
  void setU32Attribute(uint32_t id, uint32_t value, bool* handled) override;

 private:
  RoutingManager manager_;
  std::string adaptorLibraryFileName_;
  std::string routingInterfacePath_;
  bool stringsAvailable_;
};

}  // namespace cvzeru
