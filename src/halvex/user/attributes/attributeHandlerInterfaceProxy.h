// Attributes the kernel keeps (1, 48 and 84; 48 cannot be set).
#pragma once

#include <memory>

#include "halvex/user/attributes/IAttributeHandler.h"
#include "objects/codegen/cvmalenoostrau/productInterfaces.h"

namespace cvzeru {

// Sends a few U32 ids to the kernel proxy and inherits the declining answers for all string ids.
// No value is cached, so each read asks the proxy anew.
class AttributeHandlerInterfaceProxy final : public AttributeHandlerNone {
 public:
  explicit AttributeHandlerInterfaceProxy(
      std::shared_ptr<nCVMALENOOSTRAU_24_0::iInterfaceProxy_halvex_attribute> attributes)
      : attributes_(std::move(attributes)) {}

  uint32_t getU32Attribute(uint32_t id, bool* handled) override;
  void setU32Attribute(uint32_t id, uint32_t value, bool* handled) override;

 private:
  // Shared, so the proxy lives at least as long as this handler. It is used without a test and
  // must not be null.
  std::shared_ptr<nCVMALENOOSTRAU_24_0::iInterfaceProxy_halvex_attribute> attributes_;
};

}  // namespace cvzeru
