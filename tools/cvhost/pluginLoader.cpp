#include "pluginLoader.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>

#include "errors/tStatus.h"
#include "startupFailure.h"
#include "statusText.h"

namespace cvhost {
namespace {

void* resolve(void* handle, const char* name) {
  void* address = dlsym(handle, name);
  if (!address) throw std::runtime_error(std::string("the plugin has no entry point ") + name);
  return address;
}


}  // namespace

// An installed cvhost uses the plugin installed with it, one built in the
// tree the plugin of its build.
std::string defaultPluginPath() {
  std::error_code failure;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failure);
  if (!failure) {
    const std::filesystem::path installed = self.parent_path() / CVHOST_INSTALLED_PLUGIN;
    if (std::filesystem::exists(installed, failure)) return installed.lexically_normal();
  }
  return CVHOST_PLUGIN_PATH;
}

PluginLoader::PluginLoader(const std::string& path) {
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) throw std::runtime_error(std::string("cannot load the plugin: ") + dlerror());
  auto initialize =
      reinterpret_cast<cvzeru::InitializePluginFunction>(resolve(handle_, cvzeru::kInitializePluginSymbol));
  getPluginInterface_ =
      reinterpret_cast<cvzeru::GetPluginInterfaceFunction>(resolve(handle_, cvzeru::kGetPluginInterfaceSymbol));
  finalizePlugin_ = reinterpret_cast<cvzeru::FinalizePluginFunction>(resolve(handle_, cvzeru::kFinalizePluginSymbol));
  const int32_t code = initialize();
  if (code < 0) {
    dlclose(handle_);
    handle_ = nullptr;
    const std::string cause = startupFailureCause();
    throw std::runtime_error("the plugin did not initialise: " + statusText(code) + (cause.empty() ? "" : ": " + cause));
  }
}

PluginLoader::~PluginLoader() {
  if (!handle_) return;
  finalizePlugin_();
  dlclose(handle_);
}

cvzeru::IDeviceList* PluginLoader::openDeviceList() {
  cvzeru::IDeviceList* list = nullptr;
  const int32_t code = getPluginInterface_(0, &list);
  if (code < 0 || !list) throw std::runtime_error("no device list: " + statusText(code));
  nCVBREMOS100::tStatus status;
  list->refresh(&status);
  if (status.isFail()) {
    list->release();
    throw std::runtime_error("the device list did not refresh: " + statusText(status));
  }
  return list;
}

}  // namespace cvhost
