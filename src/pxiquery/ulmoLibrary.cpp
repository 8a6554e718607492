/*
 * Loads the chassis query library at run time, resolves its entry points in list order into member
 * pointers, and forwards each virtual call through its pointer. Callers have to check the status
 * before the first call, because a failed load or lookup leaves pointers null.
 */
#include "pxiquery/ulmoLibrary.h"

#include <dlfcn.h>

#include <string>

#include "cvdynlib/dynlib.h"

namespace cvulmo {
namespace {

constexpr const char* kSymbolPrefix = "cvulmo_";

template <class Function>
void lookUp(void* handle, const char* name, Function& pointer, cverr::Status& status) {
  const std::string symbol = std::string(kSymbolPrefix) + name;
  pointer = reinterpret_cast<Function>(cvdynlib_getSymbol(handle, symbol.c_str(), status));
}

}  // namespace

DynamicULMOLibrary::DynamicULMOLibrary(cverr::Status& status) {
  if (status.isFail()) return;
  // RTLD_NOW makes unresolved symbols fail here instead of at a later call; RTLD_GLOBAL offers the
  // library's symbols to libraries loaded afterwards.
  handle_ = cvdynlib_load(kLibraryName, RTLD_NOW | RTLD_GLOBAL, status);
  if (!handle_) return;
    // A failed lookup leaves its pointer and every later one null.
#define CVULMO_LOOK_UP(name, result, parameters, arguments) lookUp(handle_, #name, name##_, status);
  CVULMO_ENTRY_POINTS(CVULMO_LOOK_UP)
#undef CVULMO_LOOK_UP
}

DynamicULMOLibrary::~DynamicULMOLibrary() {
  if (handle_) cvdynlib_unload(handle_);
}

#define CVULMO_DEFINE_FORWARD(name, result, parameters, arguments) \
  result DynamicULMOLibrary::name parameters { return name##_ arguments; }
CVULMO_ENTRY_POINTS(CVULMO_DEFINE_FORWARD)
#undef CVULMO_DEFINE_FORWARD

}  // namespace cvulmo
