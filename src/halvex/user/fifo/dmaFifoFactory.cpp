/*
 * Assembles a FIFO from parts tied to one channel: the acquirer-releaser carries the proxy, owner
 * token and channel number, the strategy moves data through it, and the FIFO owns neither alone
 * but holds the same proxy for its own requests.
 */
#include "halvex/user/fifo/dmaFifoFactory.h"

#include "halvex/user/fifo/FifoAcquirerReleaserInterfaceProxy.h"
#include "halvex/user/fifo/FifoDataAccessStrategyPavit.h"
#include "halvex/user/fifo/dmaFifo.h"

namespace cvzeru {

std::unique_ptr<IFifo> FifoFactory::createFifo(const NamedFifo& channel, uint64_t ownerToken, uint32_t numaNode,
                                               uint32_t highestNumaNode) {
  cvhtl::SharedPtr<IFifoAcquirerReleaser> acquirerReleaser(
      new FifoAcquirerReleaserInterfaceProxy(fifoProxy, ownerToken, channel.getNumber()));
  const uint32_t elementSize = channel.getTransferElementSize();
  // The element size is the channel's transfer size, fixed here for the strategy's lifetime.
  auto strategy = std::make_shared<FifoDataAccessStrategyPavit>(std::move(acquirerReleaser), elementSize);
  // The NUMA nodes travel as u32; -1 (any node) arrives as all ones.
  return std::make_unique<Fifo>(channel, fifoProxy, std::move(strategy), ownerToken,
                                static_cast<int32_t>(numaNode), static_cast<int32_t>(highestNumaNode));
}

}  // namespace cvzeru
