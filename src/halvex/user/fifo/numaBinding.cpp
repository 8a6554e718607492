/*
 * Turns a node number into the bit mask that mbind expects and applies it to an address range. The
 * system call is made directly, without a library wrapper.
 */
#include "halvex/user/fifo/numaBinding.h"

#include <linux/mempolicy.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "errors/exception.h"
#include "errors/statusCodes.h"

namespace cvzeru {

bool makeNumaNodeMask(int32_t node, NumaNodeMask& mask) {
  std::memset(&mask, 0, sizeof mask);
  if (node < 0 || node >= NumaNodeMask::kMaxNodes) return false;
  // Node 70 sets bit 6 of word 1, and maxNode becomes 72, of which the kernel reads 71 bits, 0 to
  // 70.
  mask.words[node / 64] = uint64_t{1} << (node % 64);
  mask.maxNode = static_cast<uint64_t>(node) + 2;
  return true;
}

void bindToNumaNode(void* address, uint64_t length, int32_t node) {
  // Must precede the mask, which rejects negative nodes and would lead to a throw.
  if (node < 0) return;
  NumaNodeMask mask;
  if (!makeNumaNodeMask(node, mask)) {
    cverr::LocatedThrow(nCVBREMOS100::cvbremoerr_internalError,
                        CVERR_SITE("cvmalenoostrau", "cvbremoerr_internalError"))
        .comment("NUMA node beyond the node mask")
        .usage(cverr::kUsageTypeRequestedValue, static_cast<uint32_t>(node))
        .raise();
  }
  if (syscall(SYS_mbind, address, length, MPOL_BIND, mask.words, mask.maxNode, 0) == 0) return;
  const int errorNumber = errno;
  if (errorNumber == ENOSYS) return;
  cverr::LocatedThrow(nCVBREMOS100::cvbremoerr_internalError, CVERR_SITE("cvmalenoostrau", "cvbremoerr_internalError"))
      .errnoCause(errorNumber)
      .comment("mbind failed")
      .raise();
}

}  // namespace cvzeru
