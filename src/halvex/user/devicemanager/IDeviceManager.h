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

  // The board now at the path, whichever it is. Throws -52006 for a path that
  // is not in the map.
  std::shared_ptr<T> getInterfaceProxy(const std::string& interfacePath) {
    return findDeviceEntry(interfacePath, nullptr).first;
  }
  DeviceEntryPair getDeviceEntry(const std::string& interfacePath) { return findDeviceEntry(interfacePath, nullptr); }

  // The described board only: a description held across a hot-plug may name a
  // path that another board has taken over since. Throws -52006 also when the
  // board at the path has another persistent token.
  std::shared_ptr<T> getInterfaceProxy(const DeviceInfo& board) { return getDeviceEntry(board).first; }
  DeviceEntryPair getDeviceEntry(const DeviceInfo& board) {
    return findDeviceEntry(board.interfacePath, &board.persistentToken);
  }

 protected:
  // `persistentToken` null: any board at the path.
  virtual DeviceEntryPair findDeviceEntry(const std::string& interfacePath, const std::string* persistentToken) = 0;
};

}  // namespace cvzeru
