/*
 * Loads the library into the binding, then stores the address of each symbol under its table
 * index. Failures are gathered in statuses and leave as one exception.
 */
#include "cvtrevo/trevoBinding.h"

#include <dlfcn.h>

#include <cstdio>

#include "cvdynlib/dynlib.h"
#include "errors/exception.h"

namespace cvtrevoapi {
namespace {

[[noreturn]] void throwReport(cverr::Status& status) {
  cverr::Exception exception;
  exception.status.merge(status);
  throw exception;
}

}  // namespace

void fillTrevoBinding(TrevoBinding& binding) {
  {
    cverr::Status loadStatus;
    // RTLD_NOW makes unresolved references fail here rather than at a later call.
    binding.reset(cvdynlib_load(kLibraryName, RTLD_NOW | RTLD_GLOBAL, loadStatus));
    if (loadStatus.isFail()) throwReport(loadStatus);
  }
  cverr::Status accumulated;
  for (size_t index = 0; index < kEntryPointCount; ++index) {
    char symbol[256];
    std::snprintf(symbol, sizeof symbol, "%s%s%s", "", kEntryPointSymbols[index], "");
    // A fresh status per symbol lets the lookups continue after a missing one; the binding keeps
    // the library even when the throw below follows.
    cverr::Status symbolStatus;
    binding.entryPoints().setEntryPoint(index, cvdynlib_getSymbol(binding.handle(), symbol, symbolStatus));
    accumulated.merge(symbolStatus);
  }
  if (accumulated.isFail()) throwReport(accumulated);
}

}  // namespace cvtrevoapi
