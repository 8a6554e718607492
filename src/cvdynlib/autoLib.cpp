/*
 * Unloads the held library when another handle replaces it or the owner is destroyed; resetting to
 * the same handle keeps it loaded.
 */
#include "cvdynlib/autoLib.h"

#include "cvdynlib/dynlib.h"

namespace cvdynlib {

AutoLib::~AutoLib() {
  reset();
}

void AutoLib::reset(void* handle) noexcept {
  void* previous = handle_;
  handle_ = handle;
  if (previous && previous != handle) {
    cvdynlib_unload(previous);
  }
}

}  // namespace cvdynlib
