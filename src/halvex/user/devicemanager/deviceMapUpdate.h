// Brings the device map up to date with a fresh discovery.
#pragma once

#include <algorithm>
#include <map>
#include <string>

#include "halvex/user/devicemanager/deviceEntry.h"

namespace cvzeru {

template <class T>
using DeviceMap = std::map<std::string, DeviceEntry<T>>;

template <class T>
bool isStillDiscovered(const DeviceEntry<T>& entry, const DeviceEntryList<T>& discovered) {
  return std::any_of(discovered.begin(), discovered.end(), [&](const auto& found) {
    return found->info.interfacePath == entry.info.interfacePath &&
           found->info.persistentToken == entry.info.persistentToken;
  });
}

// An entry stays only while a board with its token is still found at its path:
// a board that moved to a new path leaves no ghost behind, and a new board at a
// known path starts without the old board's proxy and FPGA object.
template <class T>
void updateDeviceMap(DeviceMap<T>& map, const DeviceEntryList<T>& discovered) {
  std::erase_if(map, [&](const auto& item) { return !isStillDiscovered(item.second, discovered); });
  for (const auto& found : discovered) {
    auto [position, inserted] = map.try_emplace(found->info.interfacePath, *found);
    if (!inserted) position->second.info = found->info;
  }
}

}  // namespace cvzeru
