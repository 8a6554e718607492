/*
 * Allocates first and binds to the node second, so the policy is set before the caller first
 * writes to the block.
 */
#include "halvex/user/fifo/pageAlignedAllocation.h"

#include <cstdlib>

#include "errors/exception.h"
#include "errors/statusCodes.h"
#include "halvex/user/fifo/numaBinding.h"

namespace cvzeru {

void* allocatePageAligned(uint64_t length, int32_t numaNode) {
  void* block = valloc(length);
  if (block == nullptr) {
    cverr::LocatedThrow(nCVBREMOS100::cvbremoerr_memoryFull, CVERR_SITE("cvmalenoostrau", "cvbremoerr_memoryFull"))
        .comment("No memory for the FIFO buffer")
        .raise();
  }
  try {
    bindToNumaNode(block, length, numaNode);
  } catch (...) {
    // The caller has not received the block yet, so nobody else could free it.
    free(block);
    throw;
  }
  return block;
}

}  // namespace cvzeru
