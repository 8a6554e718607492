// The model names of the product line's boards.
#pragma once

#include "halvex/user/devicemanager/IPciModelNameIdentifier.h"

namespace cvmalenoostrak {

class PciModelNameIdentifierCodegen final : public cvzeru::IPciModelNameIdentifier {
 public:
  // "Unknown device" for anything that is not one of the product's boards.
  std::string getModelName(uint32_t vendorId, uint32_t deviceId, uint32_t subsystemId) const override;
};

}  // namespace cvmalenoostrak
