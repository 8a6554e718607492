// A kernel FIFO interface that records the requests it gets and answers them
// as told; byte counts come from a script set by the test.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "objects/codegen/cvmalenoostrau/productInterfaces.h"

namespace fifotest {

using nCVMALENOOSTRAU_24_0::FifoBufferRecord;

struct FifoRequest {
  std::string name;
  uint64_t ownerToken = 0;
  uint32_t fifoNumber = 0;
  FifoBufferRecord record{};  // configureBuffer
  uint64_t bytes = 0;         // waitForBytes: required; releaseBytes: released
  uint32_t timeout = 0;
};

class FakeFifoProxy : public nCVMALENOOSTRAU_24_0::iInterfaceProxy_halvex_fifo {
 public:
  int32_t close() override { return 0; }
  uint32_t ioctl(uint32_t, const void*, uint32_t, void*, uint32_t, nCVBREMOS100::tStatus&) override { return 0; }
  int64_t read(void*, uint64_t, nCVBREMOS100::tStatus&) override { return 0; }
  int64_t write(const void*, uint64_t, nCVBREMOS100::tStatus&) override { return 0; }
  void* map(uint32_t, uint64_t, int32_t, nCVMALENOOSTRAU_24_0::nCVBREMO000::tMapping&,
            nCVBREMOS100::tStatus&) override {
    return nullptr;
  }
  void unmap(nCVMALENOOSTRAU_24_0::nCVBREMO000::tMapping&) override {}

  void releaseBuffer(uint64_t ownerToken, uint32_t fifoNumber, nCVBREMOS100::tStatus* status) override;
  void startFifo(uint64_t ownerToken, uint32_t fifoNumber, nCVBREMOS100::tStatus* status) override;
  void stopFifo(uint64_t ownerToken, uint32_t fifoNumber, nCVBREMOS100::tStatus* status) override;
  uint64_t waitForBytes(uint64_t ownerToken, uint32_t fifoNumber, uint64_t requiredBytes, uint32_t timeout,
                        bool* timedOut, nCVBREMOS100::tStatus* status) override;
  void releaseBytes(uint64_t ownerToken, uint32_t fifoNumber, uint64_t byteCount,
                    nCVBREMOS100::tStatus* status) override;
  void unconfigureFifo(uint64_t ownerToken, uint32_t fifoNumber, nCVBREMOS100::tStatus* status) override;
  void configureBuffer(uint64_t ownerToken, uint32_t fifoNumber, const FifoBufferRecord* buffer,
                       nCVBREMOS100::tStatus* status) override;

  // The names of the requests in order, e.g. "releaseBuffer configureBuffer".
  std::string names() const;
  int count(const std::string& name) const;
  const FifoRequest& last(const std::string& name) const;

  std::vector<FifoRequest> requests;
  // A request of that name fails with the code (once, when `failOnce`).
  std::map<std::string, int32_t> failures;
  bool failOnce = true;
  // Cumulative bytes the DMA engine has made available; waitForBytes times
  // out while they are fewer than required.
  uint64_t availableBytes = 0;

 private:
  // Records the request; false (with the status set) when it is to fail.
  bool take(FifoRequest request, nCVBREMOS100::tStatus* status);
};

}  // namespace fifotest
