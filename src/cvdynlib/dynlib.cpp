/*
 * Wraps dlopen, dlsym and dlclose so that a failed load or lookup leaves a code and the loader's
 * message in the status. Both return null at once on a status that has already failed, so a caller
 * can chain them and check once at the end.
 */
#include "cvdynlib/dynlib.h"

#include <dlfcn.h>

#include "errors/jsonWriter.h"

namespace {

constexpr const char* kComponent = "cvdynlib";

// The loader's message, read once: reading it also clears the loader's error state.
const char* takeLoaderError() {
  // dlerror answers null when no error is pending, as when a symbol exists but its value is null;
  // the report then gets an empty text.
  const char* text = dlerror();
  return text ? text : "";
}

// Adds {"<detailName>": <detail>, "debug": ...} and the loader's message to a
// report whose code was just set.
void addLoaderReport(cverr::Status& status, const char* debugText, const char* detailName, const char* detail,
                     const char* loaderError) {
  const cverr::JsonGrowHook hook = status.growHook();
  char* position = status.reserveJson(2);
  char* debug = cverr::jsonAddObject(position, "cvdynlib_debug", hook);
  debug = cverr::jsonAddString(debug, "debug", debugText, hook);
  debug = cverr::jsonAddString(debug, detailName, detail, hook);
  char* cause = cverr::jsonAddObject(cverr::jsonLeave(debug), "internal_error", hook);
  cause = cverr::jsonAddString(cause, "api", "dlerror", hook);
  cverr::jsonAddString(cause, "string", loaderError, hook);
}

}  // namespace

void* cvdynlib_load(const char* path, int32_t flags, cverr::Status& status) {
  if (status.isFail()) {
    return nullptr;
  }
  void* handle = dlopen(path, flags);
  if (handle) {
    return handle;
  }
  // Taken before the status is tested, so the loader's error state is cleared even when the status
  // does not accept the code.
  const char* loaderError = takeLoaderError();
  if (status.setCodeWithLocation(-52005, CVERR_SITE(kComponent, "cvbremoerr_invalidParameter"))) {
    // dlopen accepts a null path, meaning the main program, so the report needs a text in its
    // place.
    addLoaderReport(status, "failed to cvdynlib_load library", "path", path ? path : "", loaderError);
  }
  return nullptr;
}

void* cvdynlib_getSymbol(void* handle, const char* symbolName, cverr::Status& status) {
  if (status.isFail()) {
    return nullptr;
  }
  // To glibc a null handle is RTLD_DEFAULT and searches the global scope. Passing on the status of
  // a failed load keeps its null handle from getting this far.
  void* address = dlsym(handle, symbolName);
  if (address) {
    return address;
  }
  const char* loaderError = takeLoaderError();
  if (status.setCodeWithLocation(-52005, CVERR_SITE(kComponent, "cvbremoerr_invalidParameter"))) {
    addLoaderReport(status, "failed to get symbol", "cvdynlib_symbol", symbolName ? symbolName : "", loaderError);
  }
  return nullptr;
}

void cvdynlib_unload(void* handle) {
  if (handle) {
    dlclose(handle);
  }
}
