#include "cvdynlib/lazyLibrary.h"

#include <dlfcn.h>
#include <sched.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "cvdynlib/autoLib.h"
#include "cvdynlib/dynlib.h"

namespace cvdynlib {
namespace {

// Constant-initialised, so its destructor is registered before the exit
// handler below and runs after it, finding the handle already cleared.
AutoLib gLibrary;
std::atomic<bool> gLoaded{false};
std::atomic<bool> gExitHandlerRegistered{false};
// Admits one loading thread at a time.
std::atomic<int32_t> gEntries{0};

void unloadAtExit() {
  gLoaded.store(false, std::memory_order_release);
  gLibrary.reset();
}

// Only the admitted thread runs this.
void loadOnce(const char* libraryPath, cverr::Status& status) {
  if (gLoaded.load(std::memory_order_acquire) || status.isFail()) {
    return;
  }
  void* handle = cvdynlib_load(libraryPath, RTLD_NOW | RTLD_GLOBAL, status);
  if (!handle) {
    return;
  }
  gLibrary.reset(handle);
  gLoaded.store(true, std::memory_order_release);
  if (!gExitHandlerRegistered.exchange(true)) {
    std::atexit(unloadAtExit);
  }
}

// True once the library is loaded; false when this thread's own load failed.
bool ensureLoaded(const char* libraryPath, cverr::Status& status) {
  for (;;) {
    const bool admitted = gEntries.fetch_add(1, std::memory_order_acq_rel) == 0;
    if (admitted) {
      loadOnce(libraryPath, status);
    }
    gEntries.fetch_sub(1, std::memory_order_acq_rel);
    if (gLoaded.load(std::memory_order_acquire)) {
      return true;
    }
    if (admitted) {
      return false;
    }
    sched_yield();
  }
}

}  // namespace

void* getLazyLibrarySymbol(const char* symbolName, const char* libraryPath) noexcept {
  cverr::Status status;
  if (!ensureLoaded(libraryPath, status)) {
    return nullptr;
  }
  return cvdynlib_getSymbol(gLibrary.handle(), symbolName, status);
}

}  // namespace cvdynlib
