// The FIFO operations of a session. The board's FIFO objects come with the
// DMA FIFO support; until then every FIFO number finds no object (-52005).
#include "errors/exception.h"
#include "halvex/user/fpga/lockHolders.h"
#include "halvex/user/session/basics/sessionStatusCodes.h"
#include "halvex/user/session/userSession.h"

namespace cvzeru::user {
namespace {

constexpr uint32_t kKindUntypedPointer = 0;
constexpr uint32_t kKindLast = 4;

}  // namespace

void Session::useFifo(uint32_t fifo) {
  ReadLockHolder reader(*fpgaLock_);
  checkNotIdleLocked(appliedLocked());
  fpga_->getFifo(fifo);
}

void Session::configureFifo(uint32_t fifo, uint64_t, uint64_t* actualDepth) {
  if (actualDepth) *actualDepth = 0;
  useFifo(fifo);
}

void Session::fifoProperty(uint32_t fifo, uint32_t kind) {
  if (kind > kKindLast || (kind == kKindUntypedPointer && restricted_)) cverr::throwStatus(kErrorNotSupported);
  useFifo(fifo);
}

}  // namespace cvzeru::user
