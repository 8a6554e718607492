// Reads one small file of the driver's tree.
#pragma once

#include <cstddef>
#include <cstdint>

#include "errors/tStatus.h"

namespace nCVMALENOOSTRAU_24_0::nCVBREMO000 {

// Driver files are read whole up to this many bytes.
inline constexpr size_t kDriverFileReadLimit = 4096;

// Reads up to kDriverFileReadLimit bytes of `path` into `buffer` and returns
// the count. The open is tried ten times in a row, since the driver may be
// rewriting the file; none succeeding is -52006, a failed read -52024.
size_t readDriverFile(const char* path, char (&buffer)[kDriverFileReadLimit], nCVBREMOS100::tStatus& status);

}  // namespace nCVMALENOOSTRAU_24_0::nCVBREMO000
