// Finds a device of a list by its persistent token.
#pragma once

#include <string>

namespace cvzeru {

class IDevice;

class IDeviceResolver {
 public:
  virtual ~IDeviceResolver() = default;
  // Null when no device of the list has the token.
  virtual IDevice* resolve(const std::string& token) = 0;
};

}  // namespace cvzeru
