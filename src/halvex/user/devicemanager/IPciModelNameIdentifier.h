// Names a board's model from its PCI identity.
#pragma once

#include <cstdint>
#include <string>

namespace cvzeru {

class IPciModelNameIdentifier {
 public:
  virtual ~IPciModelNameIdentifier() = default;
  virtual std::string getModelName(uint32_t vendorId, uint32_t deviceId, uint32_t subsystemId) const = 0;
};

}  // namespace cvzeru
