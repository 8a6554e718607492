// The FPGA object's DMA FIFOs: made for the applied bitfile, found by
// number, told when the FPGA stopped them and when a session went away.
#include "errors/exception.h"
#include "errors/statusCodes.h"
#include "halvex/user/attributes/attributeIds.h"
#include "halvex/user/fifo/highestNumaNode.h"
#include "halvex/user/fpga/fpga.h"
#include "halvex/user/fpga/lockHolders.h"

namespace cvzeru::user {
namespace {

// A channel passes only when it is visible and moves data between target and host; the rest get no
// FIFO object in createFifos.
bool isHostFifo(const NamedFifo& fifo) {
  const FifoTransferKind kind = fifo.getTransferKind();
  return fifo.isUserVisible() && (kind == kFifoTransferTargetToHost || kind == kFifoTransferHostToTarget);
}

}  // namespace

std::unique_ptr<IFifoFactory> Fpga::makeFifoFactory(const std::shared_ptr<Proxy>& proxy) {
  using FifoProxy = nCVMALENOOSTRAU_24_0::iInterfaceProxy_halvex_fifo;
  // The sub-interface shares ownership of the whole proxy.
  std::shared_ptr<FifoProxy> fifoProxy(proxy, static_cast<FifoProxy*>(proxy.get()));
  return std::make_unique<FifoFactory>(std::move(fifoProxy));
}

void Fpga::createFifos(const Bitfile& bitfile) {
  // The NUMA node comes from the provider, so it must be in place before the FIFOs are made.
  if (!attributeProvider_) cverr::throwStatus(nCVBREMOS100::cvbremoerr_internalError);
  bool handled = false;
  const uint32_t node = attributeProvider_->getU32Attribute(kU32NumaNode, &handled);
  // When the provider leaves the attribute unhandled, 0xFFFFFFFF goes to the factory; a handled 0
  // stays 0.
  const uint32_t numaNode = handled ? node : 0xFFFFFFFF;
  const auto highestNode = static_cast<uint32_t>(getHighestNumaNode());
  // Filled aside and moved in at the end: if createFifo throws, fifos_ keeps its former content.
  std::vector<std::unique_ptr<IFifo>> made;
  made.reserve(bitfile.getFifos().size());
  for (const NamedFifo& fifo : bitfile.getFifos()) {
    // The null entry keeps positions equal to those in the bitfile's list: with a hidden channel 0
    // and a host channel 1, getFifo(0) throws and getFifo(1) finds its FIFO.
    made.push_back(isHostFifo(fifo) ? fifoFactory_->createFifo(fifo, reinterpret_cast<uintptr_t>(this), numaNode,
                                                               highestNode)
                                    : nullptr);
  }
  fifos_ = std::move(made);
}

IFifo& Fpga::getFifo(uint32_t index) {
  if (index >= fifos_.size() || !fifos_[index]) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  return *fifos_[index];
}

void Fpga::markFifosStopped() {
  for (auto& fifo : fifos_)
    if (fifo) fifo->markStopped();
}

void Fpga::removeSessionFromFifos(uint64_t sessionToken) {
  // A shared hold is enough, as the list itself stays unchanged.
  ReadLockHolder reader(*lock_);
  for (auto& fifo : fifos_)
    if (fifo) fifo->removeSession(sessionToken);
}

}  // namespace cvzeru::user
