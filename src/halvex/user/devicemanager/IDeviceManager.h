// The board registry as sessions see it: it also hands out each board's
// shared kernel-interface proxy and user-mode FPGA object.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "halvex/user/devicemanager/IDeviceDiscoverer.h"

namespace cvzeru {
namespace user {
class Fpga;
}

template <class T>
class IDeviceManager : public IDeviceDiscoverer {
 public:
  using DeviceEntryPair = std::pair<std::shared_ptr<T>, std::shared_ptr<user::Fpga>>;

  // Throws -52006 for a path that is not in the map.
  virtual std::shared_ptr<T> getInterfaceProxy(const std::string& interfacePath) = 0;
  virtual DeviceEntryPair getDeviceEntry(const std::string& interfacePath) = 0;
};

}  // namespace cvzeru
