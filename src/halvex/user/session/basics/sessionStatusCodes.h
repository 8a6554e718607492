// Codes raised by sessions, the FPGA object and their helpers.
#pragma once

#include <cstdint>

namespace cvzeru {

// The enum is unscoped, so the names convert to int32_t and go to throwStatus without a cast.
enum : int32_t {
  kErrorOddRegisterOffset = -63084,
  kErrorBitfileUnreadable = -63101,
  kErrorSignatureMismatch = -63106,
  kErrorTargetClassMismatch = -61024,
  kErrorFpgaFaulted = -63150,
  kErrorDeviceGone = -63036,
  kErrorControlBit40 = -61083,
  // The digits in the name are hexadecimal: the control-register check raises this for mask 0x10.
  kErrorControlBit10 = -61046,
  kErrorControlBit80 = -61216,
  kErrorStoppedNoImplicitRun = -61215,
  kErrorRunAfterStopBlocked = -61254,
  kErrorStartTimedOut = -61499,
  // Same value as kErrorStartTimedOut, so the code alone cannot tell the two apart, and one switch
  // cannot have a case for both.
  kErrorRegionKeyInUse = -61499,
  kErrorResetImplicitEnable = -61211,
  kErrorAbortImplicitEnable = -61212,
  kErrorResetOnCloseImplicitEnable = -61213,
  kErrorFpgaIdle = -61214,
  kErrorResetOnCloseNotSupported = -61253,
  kErrorNotSupported = -63193,
  kErrorAttributeNotHandled = -63196,
  kErrorAttributeValueInvalid = -63197,
  kErrorFlashNotSupportedA = -63170,
  kErrorFlashNotSupportedB = -63171,
};

}  // namespace cvzeru
