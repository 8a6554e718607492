// The kernel byte counter of a FIFO through the product proxy's FIFO requests.
#pragma once

#include <cstdint>
#include <memory>

#include "halvex/user/fifo/IFifoAcquirerReleaser.h"
#include "objects/codegen/cvmalenoostrau/productInterfaces.h"

namespace cvzeru {

class FifoAcquirerReleaserInterfaceProxy final : public IFifoAcquirerReleaser {
 public:
  FifoAcquirerReleaserInterfaceProxy(std::shared_ptr<nCVMALENOOSTRAU_24_0::iInterfaceProxy_halvex_fifo> fifoProxy,
                                     uint64_t ownerToken, uint32_t fifoNumber)
      : fifoProxy(std::move(fifoProxy)), ownerToken(ownerToken), fifoNumber(fifoNumber) {}

  // waitForBytes.
  uint64_t acquire(uint64_t requiredBytes, uint32_t timeout, bool* timedOut,
                   nCVBREMOS100::tStatus& status) override {
    return fifoProxy->waitForBytes(ownerToken, fifoNumber, requiredBytes, timeout, timedOut, &status);
  }
  // releaseBytes.
  void release(uint64_t bytes, nCVBREMOS100::tStatus& status) override {
    fifoProxy->releaseBytes(ownerToken, fifoNumber, bytes, &status);
  }

  std::shared_ptr<nCVMALENOOSTRAU_24_0::iInterfaceProxy_halvex_fifo> fifoProxy;
  uint64_t ownerToken;
  uint32_t fifoNumber;
};

}  // namespace cvzeru
