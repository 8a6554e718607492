/*
 * Opens the plugin's shared library and resolves its three entry points up front, so a constructed
 * host can call each of them; a failed load or lookup throws instead.
 */
#include "plugin/pluginHost.h"

#include <dlfcn.h>

#include <stdexcept>

namespace plugintest {
namespace {

template <class Function>
Function resolve(void* handle, const char* name) {
  void* address = dlsym(handle, name);
  if (!address) throw std::runtime_error(std::string("missing entry point ") + name);
  return reinterpret_cast<Function>(address);
}

}  // namespace

std::string pluginPath() { return CV_PLUGIN_PATH; }

PluginHost::PluginHost() {
  // RTLD_NOW makes an unresolved function fail here rather than at its first call; RTLD_LOCAL
  // keeps the plugin's symbols out of global lookups.
  handle_ = dlopen(pluginPath().c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) throw std::runtime_error(std::string("cannot load the plugin: ") + dlerror());
  initialize_ = resolve<cvzeru::InitializePluginFunction>(handle_, cvzeru::kInitializePluginSymbol);
  getInterface_ = resolve<cvzeru::GetPluginInterfaceFunction>(handle_, cvzeru::kGetPluginInterfaceSymbol);
  finalize_ = resolve<cvzeru::FinalizePluginFunction>(handle_, cvzeru::kFinalizePluginSymbol);
}

PluginHost::~PluginHost() {
  if (handle_) dlclose(handle_);
}

}  // namespace plugintest
