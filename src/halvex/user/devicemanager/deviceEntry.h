// One board in the device manager's map: its description and weak references
// to the proxy and FPGA object that sessions of the board share.
#pragma once

#include <memory>
#include <vector>

#include "halvex/user/devicemanager/deviceInfo.h"

namespace cvzeru {
namespace user {
class Fpga;
}

template <class T>
struct DeviceEntry {
  DeviceInfo info;
  std::weak_ptr<T> proxy;
  std::weak_ptr<user::Fpga> fpga;
};

template <class T>
using DeviceEntryList = std::vector<std::shared_ptr<DeviceEntry<T>>>;

}  // namespace cvzeru
