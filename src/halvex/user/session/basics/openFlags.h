// The flag word of a session open and of a close, and the FPGA-owner codes
// that three of the open flags carry.
#pragma once

#include <cstdint>
#include <string>

namespace cvzeru {

enum : uint32_t {
  kOpenFlagNoRun = 0x00000001,
  kOpenFlagRestricted = 0x01000000,
  kOpenFlagNoFifoCreation = 0x02000000,
  kOpenFlagOwnerMask = 0x1C000000,
  // May not come together with kOpenFlagNoFifoCreation; otherwise only the kernel reads it.
  kOpenFlagExclusiveOfNoFifoCreation = 0x20000000,
  kOpenFlagBitfileIsText = 0x40000000,
  kOpenFlagSkipSignatureCheck = 0x80000000,
};

constexpr uint32_t kOpenFlagOwnerShift = 26;

enum : uint32_t { kCloseFlagNoReset = 0x00000001 };

// Who owns the FPGA, as status codes.
enum FpgaOwner : int32_t {
  kFpgaOwnerCApi = -61200,
  kFpgaOwnerChassisMode = -61201,
  kFpgaOwnerHostApi = -61202,
  kFpgaOwnerInteractive = -61203,
  kFpgaOwnerEmulation = -61204,
  kFpgaOwnerConfiguration = -61252,
  kFpgaOwnerCApiGenericError = -63199,
  kFpgaOwnerOther = -61141,
};

// True when both flags that exclude each other are set.
constexpr bool hasConflictingOpenFlags(uint32_t flags) {
  return (flags & kOpenFlagExclusiveOfNoFifoCreation) && (flags & kOpenFlagNoFifoCreation);
}

int32_t ownerCodeFromOpenFlags(uint32_t flags);
// The owner's text and a trailing newline; unknown codes read "other".
std::string ownerStatusToText(int32_t code);
// The code of a whole text; anything unknown is kFpgaOwnerOther.
int32_t ownerTextToStatus(const std::string& text);

}  // namespace cvzeru
