// The plugin's three exported functions and the process-wide state behind them.
#include "cvmalenoostrau/include/pluginEntryPoints.h"

#include <atomic>
#include <new>

#include "cvmalenoostrau/source/onceControl.h"
#include "cvmalenoostrau/source/pluginMutex.h"
#include "cvmalenoostrau/source/pluginSingletons.h"
#include "errors/statusCodes.h"
#include "errors/translateException.h"
#include "halvex/user/devicelist/deviceList.h"

// The runtime's exit registration, which ties a handler to a loaded object.
extern "C" {
extern void* __dso_handle;
int __cxa_atexit(void (*function)(void*), void* argument, void* dsoHandle);
}

namespace cvmalenoostrau {
namespace {

using nCVBREMOS100::tStatus;

OnceControl onceControl;
// Written under the plugin mutex; read without it by getPluginInterface.
std::atomic<int32_t> referenceCount{0};
PluginSingletons singletons;

[[maybe_unused]] const bool onceControlSet = [] {
  onceControl.routine = createPluginMutex;
  onceControl.done = 0;
  onceControl.sleepMilliseconds = 1;
  onceControl.busy = 0;
  onceControl.teardown = destroyPluginMutex;
  return true;
}();

// The once control's exit hook: a static object, so it runs when the library
// is unloaded as well as at process exit.
struct OnceControlExitHook {
  ~OnceControlExitHook() { undoOnce(onceControl); }
} onceControlExitHook;

// A host that ends the process while it holds an initialisation would leave
// the singletons to static destruction, after the outside libraries they call
// are gone and with their threads still running. Tied to this library's
// handle, so an unload runs it too; it finds nothing to do once the count is 0.
void teardownAtExit(void*) {
  PluginMutexHolder* holder = pluginMutex.load();
  if (!holder) return;
  PluginLock lock(*holder);
  if (referenceCount.load() <= 0) return;
  referenceCount.store(0);
  destroyPluginSingletons(singletons);
}

// Registered after every build, so that it runs before the exit handlers of
// the outside libraries that the build loaded.
void registerTeardownAtExit() { __cxa_atexit(teardownAtExit, nullptr, &__dso_handle); }

int32_t lowWord(const tStatus& status) { return static_cast<int32_t>(status.code); }

}  // namespace
}  // namespace cvmalenoostrau

using namespace cvmalenoostrau;

extern "C" __attribute__((visibility("default"))) int32_t cvzeru_initializePlugin() {
  tStatus status(tStatus::kShortFormSize);
  runOnce(onceControl, &status);
  if (status.isFail()) return lowWord(status);
  PluginMutexHolder* holder = pluginMutex.load();
  if (!holder) return nCVBREMOS100::cvbremoerr_internalError;
  try {
    PluginLock lock(*holder);
    if (referenceCount.load() == 0) {
      singletons = buildPluginSingletons();
      registerTeardownAtExit();
    }
    referenceCount.fetch_add(1);
  } catch (...) {
    cverr::translateExceptionToStatus(status, __FILE__, __LINE__);
  }
  return lowWord(status);
}

extern "C" __attribute__((visibility("default"))) int32_t cvzeru_getPluginInterface(int32_t interfaceVersion,
                                                                                    cvzeru::IDeviceList** list) {
  tStatus status(tStatus::kShortFormSize);
  if (!list) return nCVBREMOS100::cvbremoerr_invalidParameter;
  // Before the first initialisation (or after the last finalisation) there is
  // nothing to list over.
  if (referenceCount.load() <= 0) return nCVBREMOS100::cvbremoerr_notLoaded;
  if (interfaceVersion != 0) {
    *list = nullptr;
    return nCVBREMOS100::cvbremoerr_invalidParameter;
  }
  try {
    *list = new cvzeru::DeviceList(*singletons.deviceManager, singletons.sessionFactory.get(),
                                  singletons.aliasServices->getAliasManager());
  } catch (...) {
    cverr::translateExceptionToStatus(status, __FILE__, __LINE__);
  }
  return lowWord(status);
}

extern "C" __attribute__((visibility("default"))) int32_t cvzeru_finalizePlugin() {
  PluginMutexHolder* holder = pluginMutex.load();
  if (!holder) return nCVBREMOS100::cvbremoerr_internalError;
  PluginLock lock(*holder);
  // An unbalanced call finds nothing to tear down and leaves the count alone.
  if (referenceCount.load() <= 0) return nCVBREMOS100::cvbremoerr_internalError;
  if (referenceCount.fetch_sub(1) == 1) destroyPluginSingletons(singletons);
  return 0;
}
