/*
 * Turns the entry point list into symbol names, such as "cvtrevoapi_createSession" for the first
 * row.
 */
#include "cvtrevo/trevoCpp.h"

namespace cvtrevoapi {

const char* const kEntryPointSymbols[kEntryPointCount] = {
#define CVTREVO_NAME(name, Name, result, shape) "cvtrevoapi_" #name,
    CVTREVO_ENTRY_POINTS(CVTREVO_NAME)
#undef CVTREVO_NAME
};

#define CVTREVO_COUNT(name, Name, result, shape) +1
// Expands to 0 +1 +1 and so on, so a row added without raising the count stops the build.
static_assert(0 CVTREVO_ENTRY_POINTS(CVTREVO_COUNT) == kEntryPointCount);
#undef CVTREVO_COUNT

}  // namespace cvtrevoapi
