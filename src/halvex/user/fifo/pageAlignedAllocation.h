// A plain page-aligned block for rings that need no mirror.
#pragma once

#include <cstdint>

namespace cvzeru {

// `length` bytes from valloc (release with free), placed on numaNode unless it
// is negative; -52000 when there is no memory, -52003 when placement fails.
void* allocatePageAligned(uint64_t length, int32_t numaNode);

}  // namespace cvzeru
