// The product's kernel interface: one operation per kernel request, each made
// from its row of the request table.
#pragma once

#include <cstdint>

#include "cvbremo/protons/devices/tDeviceInterfaceProxy.h"
#include "objects/codegen/cvmalenoostrau/productInterfaces.h"
#include "objects/codegen/cvmalenoostrau/productRequests.h"

namespace nCVMALENOOSTRAU_24_0 {

// Every operation except closeSession returns at once (results 0, out
// parameters untouched) when the caller's status holds an error, and
// delivers its results also when the driver reports an error.
class tInterfaceProxy_cvmalenoostra : public nCVBREMO000::tDeviceInterfaceProxy,
                                      public virtual iInterfaceProxy_cvmalenoostra {
 public:
  // The source every driver status of this proxy is reported at.
  static constexpr const char* kSource = "objects/codegen/cvmalenoostrau/tInterfaceProxy_cvmalenoostra";

  tInterfaceProxy_cvmalenoostra() = default;
  // Closes the proxy, so destroying it is enough to end its use of the device.
  ~tInterfaceProxy_cvmalenoostra() override;

  // Returns 0 when the request is not made. As 0 can also be an attribute's real value, check
  // status before using the result.
  uint32_t getAttribute(uint32_t attributeId, nCVBREMOS100::tStatus* status) override;
  void setAttribute(uint32_t attributeId, uint32_t value, nCVBREMOS100::tStatus* status) override;
  bool isInterfaceValid(nCVBREMOS100::tStatus* status) override;
  // The one operation without a status parameter: it is attempted whatever errors came before, and
  // its own failure stays unseen.
  void closeSession(uint64_t sessionToken, bool resetOnClose) override;
  void downloadBitstream(const void* data, uint32_t byteCount, nCVBREMOS100::tStatus* status) override;
  void prepareResetOrAbort(nCVBREMOS100::tStatus* status) override;
  void resetFpga(nCVBREMOS100::tStatus* status) override;
  void abortFpga(nCVBREMOS100::tStatus* status) override;
  void genericRequest(uint32_t target, uint32_t operation, const void* input, uint64_t inputSize, void* output,
                      uint64_t outputSize, nCVBREMOS100::tStatus* status) override;
  // buffer must have room for byteCount bytes; accessWidth and flags are passed on unchecked.
  void readBlock(uint32_t offset, void* buffer, uint32_t byteCount, uint32_t accessWidth, uint32_t flags,
                 nCVBREMOS100::tStatus* status) override;
  void writeBlock(uint32_t offset, const void* buffer, uint32_t byteCount, uint32_t accessWidth, uint32_t flags,
                  nCVBREMOS100::tStatus* status) override;
  // Inline and final: the IO accessor calls these on the register path
  // without dispatch.
  uint32_t read32(uint32_t offset, nCVBREMOS100::tStatus* status) final {
    // Zeroed before the call, so a reply that is never filled in reads as 0 and not as stack
    // contents.
    productRequests::read32::Output out{};
    // The qualified name is needed because read32 alone would find this method. __LINE__ is a line
    // of this header, while kSource is the name the .cpp methods report too, so a reported line
    // may belong to either.
    return issueRequest<productRequests::read32>(*this, {.offset = offset}, out, status, kSource, __LINE__)
               ? out.value
               : 0;
  }
  void write32(uint32_t offset, uint32_t value, nCVBREMOS100::tStatus* status) final {
    productRequests::write32::Output out{};
    // There is no value to return, so the boolean is ignored and a failed write shows only in
    // status. A caller doing several writes can pass the same status along and test it once at the
    // end, since a write after an error is not issued.
    issueRequest<productRequests::write32>(*this, {.offset = offset, .value = value}, out, status, kSource,
                                           __LINE__);
  }
  uint32_t getIoValue(nCVBREMOS100::tStatus* status) override;
  void reserveIrqContext(nCVBREMOS100::tStatus* status) override;
  void unreserveIrqContext(nCVBREMOS100::tStatus* status) override;
  // timedOut may be null. When it is given, set it before the call or check status afterwards,
  // because it is not written if the request is skipped.
  uint32_t waitOnIrqs(uint32_t irqMask, uint32_t timeout, bool* timedOut, nCVBREMOS100::tStatus* status) override;
  // ownerToken and fifoNumber are handed to the driver unchanged, here and in the other FIFO
  // operations; the proxy does not remember which FIFOs are in use.
  void releaseBuffer(uint64_t ownerToken, uint32_t fifoNumber, nCVBREMOS100::tStatus* status) override;
  void startFifo(uint64_t ownerToken, uint32_t fifoNumber, nCVBREMOS100::tStatus* status) override;
  void stopFifo(uint64_t ownerToken, uint32_t fifoNumber, nCVBREMOS100::tStatus* status) override;
  // Inline and final, as the register requests: the FIFO's byte counter
  // calls these on every copy without dispatch.
  uint64_t waitForBytes(uint64_t ownerToken, uint32_t fifoNumber, uint64_t requiredBytes, uint32_t timeout,
                        bool* timedOut, nCVBREMOS100::tStatus* status) final {
    productRequests::waitForBytes::Output out{};
    // The braces build the request's Input record. Fields not named, such as the reserved word
    // between fifoNumber and requiredBytes, keep their default of 0.
    if (!issueRequest<productRequests::waitForBytes>(
            *this,
            {.ownerToken = ownerToken, .fifoNumber = fifoNumber, .requiredBytes = requiredBytes, .timeout = timeout},
            out, status, kSource, __LINE__)) {
      return 0;
    }
    // Written before the return and only once there is a reply; a null pointer means the caller
    // does not want the flag.
    if (timedOut) *timedOut = out.timedOut != 0;
    // Returned whether or not the wait timed out, so the count can be lower than requiredBytes. A
    // caller must compare it or look at timedOut before touching that many bytes.
    return out.availableBytes;
  }
  void releaseBytes(uint64_t ownerToken, uint32_t fifoNumber, uint64_t byteCount,
                    nCVBREMOS100::tStatus* status) final {
    productRequests::releaseBytes::Output out{};
    // byteCount is not checked against what waitForBytes reported; keeping the two in step is up
    // to the caller.
    issueRequest<productRequests::releaseBytes>(
        *this, {.ownerToken = ownerToken, .fifoNumber = fifoNumber, .byteCount = byteCount}, out, status, kSource,
        __LINE__);
  }
  void unconfigureFifo(uint64_t ownerToken, uint32_t fifoNumber, nCVBREMOS100::tStatus* status) override;
  // The record is copied during the call. A null buffer sets an invalid-parameter error in status
  // and sends nothing, unless status already holds an error, which is then kept.
  void configureBuffer(uint64_t ownerToken, uint32_t fifoNumber, const FifoBufferRecord* buffer,
                       nCVBREMOS100::tStatus* status) override;
  void writeFlashImage(const void* data, uint32_t byteCount, nCVBREMOS100::tStatus* status) override;
  void setFlashValue(uint32_t value, nCVBREMOS100::tStatus* status) override;
  uint32_t getFlashValue(nCVBREMOS100::tStatus* status) override;
  void clearFlashImage(nCVBREMOS100::tStatus* status) override;
  uint32_t queryP2pFifo(uint32_t fifoNumber, nCVBREMOS100::tStatus* status) override;
  // Each pointer belongs with the byte count after it. downloaded may be null and is left
  // untouched when the request is not made.
  void configurePersonality(const void* commonData, uint32_t commonBytes, const void* fifoData, uint32_t fifoBytes,
                            const void* bitstream, uint32_t bitstreamBytes, bool* downloaded,
                            nCVBREMOS100::tStatus* status) override;
  void malenoPavitRequest0(uint32_t first, uint32_t second, uint32_t third, nCVBREMOS100::tStatus* status) override;
  void malenoPavitRequest1(uint16_t value, nCVBREMOS100::tStatus* status) override;
  void malenoPavitRequest2(uint64_t first, uint64_t second, uint8_t third, uint32_t fourth, uint32_t fifth,
                           nCVBREMOS100::tStatus* status) override;
  void malenoPavitRequest3(uint8_t value, nCVBREMOS100::tStatus* status) override;
  uint32_t readMalenoValue(uint32_t space, uint32_t offset, nCVBREMOS100::tStatus* status) override;
  void writeMalenoValue(uint32_t space, uint32_t offset, uint32_t value, nCVBREMOS100::tStatus* status) override;
  uint32_t getZeruValue(nCVBREMOS100::tStatus* status) override;
  // Reads into the caller's buffer and returns nothing, so the contents should be used only after
  // status has been checked.
  void readMemory(uint32_t space, uint32_t offset, void* buffer, uint32_t byteCount,
                  nCVBREMOS100::tStatus* status) override;
  void writeMemory(uint32_t space, uint32_t offset, const void* buffer, uint32_t byteCount,
                   nCVBREMOS100::tStatus* status) override;
  // False stands for a flag that is off as well as for a request that was not made.
  bool getKemFlag(nCVBREMOS100::tStatus* status) override;
  uint32_t getKemValue(nCVBREMOS100::tStatus* status) override;
};

}  // namespace nCVMALENOOSTRAU_24_0
