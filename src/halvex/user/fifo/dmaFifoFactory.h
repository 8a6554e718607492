// Builds a board's DMA FIFO objects over the FIFO requests of its proxy; one
// per user-mode FPGA object, which owns it and the FIFOs it makes.
#pragma once

#include <cstdint>
#include <memory>

#include "cvhtl/nonCopyable.h"
#include "halvex/user/bitfile/namedFifo.h"
#include "halvex/user/fifo/dmaFifoInterface.h"
#include "objects/codegen/cvmalenoostrau/productInterfaces.h"

namespace cvzeru {

class IFifoFactory {
 public:
  // The FIFO of `channel`, owned by the caller.
  virtual std::unique_ptr<IFifo> createFifo(const NamedFifo& channel, uint64_t ownerToken, uint32_t numaNode,
                                            uint32_t highestNumaNode) = 0;
  virtual ~IFifoFactory() = default;
};

class FifoFactory final : public IFifoFactory, private cvhtl::NonCopyableT<void> {
 public:
  explicit FifoFactory(std::shared_ptr<nCVMALENOOSTRAU_24_0::iInterfaceProxy_halvex_fifo> fifoProxy)
      : fifoProxy(std::move(fifoProxy)) {}

  // -52003 for an element type without size, -52000 when the kernel
  // counter's storage cannot be had, -52005 for a channel of another kind.
  std::unique_ptr<IFifo> createFifo(const NamedFifo& channel, uint64_t ownerToken, uint32_t numaNode,
                                    uint32_t highestNumaNode) override;

 private:
  std::shared_ptr<nCVMALENOOSTRAU_24_0::iInterfaceProxy_halvex_fifo> fifoProxy;
};

}  // namespace cvzeru
