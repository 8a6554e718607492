// Thin wrappers over the loader that report failures into a status.
#pragma once

#include <cstdint>

#include "errors/status.h"

// Opens a library (callers pass RTLD_NOW | RTLD_GLOBAL). Null on failure, with
// -52005 and the loader's message in the report; null at once when the status
// already holds an error.
void* cvdynlib_load(const char* path, int32_t flags, cverr::Status& status);

// Looks a symbol up; a null address is a failure (-52005 with the symbol name).
void* cvdynlib_getSymbol(void* handle, const char* symbolName, cverr::Status& status);

void cvdynlib_unload(void* handle);
