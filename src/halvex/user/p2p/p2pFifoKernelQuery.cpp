/*
 * Passes the question to the kernel proxy and turns a failed status into an exception before the
 * value can be returned.
 */
#include "halvex/user/p2p/p2pFifoQueries.h"

#include "halvex/user/session/basics/throwIfFailed.h"

namespace cvzeru {

uint32_t P2PFifoKernelQuery::queryP2pFifo(uint32_t fifo) {
  nCVBREMOS100::tStatus status = requestStatus();
  const uint32_t value = p2p_->queryP2pFifo(fifo, &status);
  throwIfFailed(status);
  return value;
}

}  // namespace cvzeru
