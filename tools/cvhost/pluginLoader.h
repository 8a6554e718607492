// The plugin as the host framework loads it: dlopen by path, the three entry
// points by name, one initialisation held for the loader's lifetime.
#pragma once

#include <cstdint>
#include <string>

#include "cvmalenoostrau/include/IDeviceList.h"
#include "cvmalenoostrau/include/pluginEntryPoints.h"

namespace cvhost {

class PluginLoader {
 public:
  // Throws std::runtime_error when the plugin cannot be loaded or initialised.
  explicit PluginLoader(const std::string& path);
  ~PluginLoader();
  PluginLoader(const PluginLoader&) = delete;
  PluginLoader& operator=(const PluginLoader&) = delete;

  // A refreshed device list, released by the caller.
  cvzeru::IDeviceList* openDeviceList();

 private:
  void* handle_ = nullptr;
  cvzeru::GetPluginInterfaceFunction getPluginInterface_ = nullptr;
  cvzeru::FinalizePluginFunction finalizePlugin_ = nullptr;
};

// The plugin this build made.
std::string defaultPluginPath();

}  // namespace cvhost
