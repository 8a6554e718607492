// The three functions a host resolves by name after loading the plugin.
#pragma once

#include <cstdint>

namespace cvzeru {
class IDeviceList;
}

extern "C" {
int32_t cvzeru_initializePlugin();
// Only interface version 0 is served; the host releases the list.
int32_t cvzeru_getPluginInterface(int32_t interfaceVersion, cvzeru::IDeviceList** list);
int32_t cvzeru_finalizePlugin();
}

namespace cvzeru {

using InitializePluginFunction = int32_t (*)();
using GetPluginInterfaceFunction = int32_t (*)(int32_t, IDeviceList**);
using FinalizePluginFunction = int32_t (*)();

constexpr const char* kInitializePluginSymbol = "cvzeru_initializePlugin";
constexpr const char* kGetPluginInterfaceSymbol = "cvzeru_getPluginInterface";
constexpr const char* kFinalizePluginSymbol = "cvzeru_finalizePlugin";

}  // namespace cvzeru
