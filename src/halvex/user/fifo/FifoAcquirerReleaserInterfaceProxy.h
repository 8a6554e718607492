// The kernel byte counter of a FIFO through the product proxy's FIFO requests.
#pragma once

#include <cstdint>
#include <memory>

#include "halvex/user/fifo/IFifoAcquirerReleaser.h"
#include "objects/codegen/cvmalenoostrau/productInterfaces.h"
#include "objects/codegen/cvmalenoostrau/tInterfaceProxy_cvmalenoostra.h"

namespace cvzeru {

class FifoAcquirerReleaserInterfaceProxy final : public IFifoAcquirerReleaser {
 public:
  FifoAcquirerReleaserInterfaceProxy(std::shared_ptr<nCVMALENOOSTRAU_24_0::iInterfaceProxy_halvex_fifo> fifoProxy,
                                     uint64_t ownerToken, uint32_t fifoNumber)
      : fifoProxy(std::move(fifoProxy)),
        product(dynamic_cast<nCVMALENOOSTRAU_24_0::tInterfaceProxy_cvmalenoostra*>(this->fifoProxy.get())),
        ownerToken(ownerToken),
        fifoNumber(fifoNumber) {}

  // waitForBytes.
  uint64_t acquire(uint64_t requiredBytes, uint32_t timeout, bool* timedOut,
                   nCVBREMOS100::tStatus& status) override {
    if (product) return product->waitForBytes(ownerToken, fifoNumber, requiredBytes, timeout, timedOut, &status);
    return fifoProxy->waitForBytes(ownerToken, fifoNumber, requiredBytes, timeout, timedOut, &status);
  }
  // releaseBytes.
  void release(uint64_t bytes, nCVBREMOS100::tStatus& status) override {
    if (product) return product->releaseBytes(ownerToken, fifoNumber, bytes, &status);
    fifoProxy->releaseBytes(ownerToken, fifoNumber, bytes, &status);
  }

  std::shared_ptr<nCVMALENOOSTRAU_24_0::iInterfaceProxy_halvex_fifo> fifoProxy;
  // The same object, when it is the product's proxy: its FIFO requests are
  // then called without dispatch.
  nCVMALENOOSTRAU_24_0::tInterfaceProxy_cvmalenoostra* product;
  uint64_t ownerToken;
  uint32_t fifoNumber;
};

}  // namespace cvzeru
