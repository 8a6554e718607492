// Loads the built plugin the way a host framework does: dlopen by path and
// the three entry points resolved by name.
#pragma once

#include <cstdint>
#include <string>

#include "cvmalenoostrau/include/IDeviceList.h"
#include "cvmalenoostrau/include/pluginEntryPoints.h"

namespace plugintest {

class PluginHost {
 public:
  PluginHost();
  ~PluginHost();
  PluginHost(const PluginHost&) = delete;
  PluginHost& operator=(const PluginHost&) = delete;

  int32_t initialize() { return initialize_(); }
  int32_t getInterface(int32_t version, cvzeru::IDeviceList** list) { return getInterface_(version, list); }
  int32_t finalize() { return finalize_(); }

 private:
  void* handle_ = nullptr;
  cvzeru::InitializePluginFunction initialize_ = nullptr;
  cvzeru::GetPluginInterfaceFunction getInterface_ = nullptr;
  cvzeru::FinalizePluginFunction finalize_ = nullptr;
};

// The plugin path of this build.
std::string pluginPath();

}  // namespace plugintest
