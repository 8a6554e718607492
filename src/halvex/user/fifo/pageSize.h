// The page size that host DMA buffers are measured in.
#pragma once

#include <cstdint>

namespace cvzeru {

uint64_t getPageSize();

}  // namespace cvzeru
