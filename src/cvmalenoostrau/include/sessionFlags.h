// The words a host passes to an FPGA session's open and close, its interface
// levels and the timeouts of its waits.
#pragma once

#include <cstdint>

namespace cvzeru::host {

// The interface levels IDevice::openFpgaSession serves (0 to 6); every level
// is the same object, IFpgaSession240 at level 6.
inline constexpr uint32_t kNewestFpgaSessionInterface = 6;

// Open flags: IFpgaSession::open (openFlags). Bits not listed are handed to
// the kernel driver unchanged.
enum : uint32_t {
  kOpenFlagNoRun = 0x00000001,               // do not start the FPGA after opening
  kOpenFlagRestricted = 0x01000000,          // no untyped FIFO properties, no host memory
  kOpenFlagNoFifoCreation = 0x02000000,      // create no DMA FIFOs; keep an applied bitfile
  kOpenFlagOwnerMask = 0x1C000000,           // the FPGA owner (FpgaOwner in statusCodes.h)
  kOpenFlagExclusiveOfNoFifoCreation = 0x20000000,  // with kOpenFlagNoFifoCreation: -52005
  kOpenFlagBitfileIsText = 0x40000000,       // the bitfile argument is the XML text, not a path
  kOpenFlagSkipSignatureCheck = 0x80000000,  // do not compare the expected signature
};
inline constexpr uint32_t kOpenFlagOwnerShift = 26;

// Close flags: IFpgaSession::close (closeFlags).
enum : uint32_t {
  kCloseFlagNoReset = 0x00000001,  // do not reset the FPGA when the session ends
};

// Timeouts of waitOnIrqs and of the FIFO reads, writes and acquisitions are
// in milliseconds; 0 does not wait.
inline constexpr uint32_t kTimeoutNoWait = 0;
inline constexpr uint32_t kTimeoutInfinite = 0xFFFFFFFF;  // wait without limit

}  // namespace cvzeru::host
