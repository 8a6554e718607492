// Every status code a host can find in its status record, by name, with a
// short description. Negative codes are errors, positive ones warnings. Some
// codes have more than one name (one per area that raises it); the first name
// in these lists is the one statusCodeName answers.
#pragma once

#include <cstdint>

// The platform codes shared by every part of the plugin.
#define CVZERU_PLATFORM_STATUS_CODES(X)                                                   \
  X(cvbremoerr_memoryFull, -52000, "memory full")                                          \
  X(cvbremoerr_unknownNotification, -52002, "unknown notification kind")                  \
  X(cvbremoerr_internalError, -52003, "internal error")                                   \
  X(cvbremoerr_typeMismatch, -52004, "type mismatch")                                     \
  X(cvbremoerr_invalidParameter, -52005, "invalid parameter, or a library that cannot be loaded") \
  X(cvbremoerr_resourceNotFound, -52006, "resource not found")                            \
  X(cvbremoerr_operationTimedOut, -52007, "operation timed out")                          \
  X(cvbremoerr_osFault, -52008, "operating-system call failed")                           \
  X(cvbremoerr_notLoaded, -52010, "not open or not loaded")                               \
  X(cvbremoerr_alreadyInProgress, -52011, "operation already in progress")                \
  X(cvbremoerr_endOfData, -52012, "reading or writing a file failed")                     \
  X(cvbremoerr_objectNameCollision, -52013, "name already in use")                        \
  X(cvbremoerr_ownerDied, -52014, "owner died")                                           \
  X(cvbremoerr_deadlock, -52015, "deadlock")                                              \
  X(cvbremoerr_alreadyRunning, -52016, "already running")                                 \
  X(cvbremoerr_bufferTooSmall, -52019, "buffer too small")                                \
  X(cvbremoerr_identifierRemoved, -52020, "identifier removed")                           \
  X(cvbremoerr_connectionAborted, -52023, "connection aborted")                           \
  X(cvbremoerr_ioFault, -52024, "input or output failed")                                 \
  X(cvbremoerr_interrupted, -52025, "interrupted")                                        \
  X(cvbremoerr_accessDenied, -52026, "access denied")                                     \
  X(cvbremoerr_busy, -52031, "busy")                                                      \
  X(cvteskerr_badSelector, -50003, "unknown selector")

// Codes of the alias configuration file.
#define CVZERU_CONFIGURATION_STATUS_CODES(X)                                             \
  X(cvtavoerr_deviceEntryNotFound, -1074097793, "no configuration entry for the board")  \
  X(cvtavoerr_softwareTooNewForFile, -1074097794, "configuration file too old")          \
  X(cvtavoerr_fileTooNewForSoftware, -1074097795, "configuration file too new")

// Who owns the FPGA, carried in the owner field of the open flags.
#define CVZERU_FPGA_OWNER_CODES(X)                                             \
  X(kFpgaOwnerCApi, -61200, "FPGA owned by the C interface")                  \
  X(kFpgaOwnerChassisMode, -61201, "chassis not in FPGA programming mode")    \
  X(kFpgaOwnerHostApi, -61202, "FPGA owned by the host interface")            \
  X(kFpgaOwnerInteractive, -61203, "FPGA owned by an interactive session")    \
  X(kFpgaOwnerEmulation, -61204, "FPGA owned by emulation")                   \
  X(kFpgaOwnerConfiguration, -61252, "FPGA owned by device configuration")    \
  X(kFpgaOwnerCApiGenericError, -63199, "FPGA owned by the C interface (error)") \
  X(kFpgaOwnerOther, -61141, "FPGA owned by another program")

// Codes of devices, sessions, FIFOs, bitfiles and host memory.
#define CVZERU_SESSION_STATUS_CODES(X)                                                        \
  X(kErrorNotSupported, -63193, "operation not supported")                                   \
  X(kErrorAttributeNotHandled, -63196, "attribute not handled")                              \
  X(kErrorAttributeValueInvalid, -63197, "attribute value invalid")                          \
  X(kErrorInvalidAlias, -63180, "alias refused")                                             \
  X(kErrorBitfileUnreadable, -63101, "bitfile cannot be read")                               \
  X(kErrorSignatureMismatch, -63106, "bitfile signature differs")                            \
  X(kErrorTargetClassMismatch, -61024, "bitfile made for another target class")              \
  X(kBitfileErrorMalformed, -61070, "bitfile malformed")                                     \
  X(kBitfileErrorUnsupported, -63107, "bitfile not supported")                               \
  X(kErrorFpgaFaulted, -63150, "FPGA faulted")                                               \
  X(kErrorDeviceGone, -63036, "board gone")                                                  \
  X(kErrorOddRegisterOffset, -63084, "register offset not aligned")                          \
  X(kErrorControlBit40, -61083, "FPGA control register reports error 0x40")                  \
  X(kErrorControlBit10, -61046, "FPGA control register reports error 0x10")                  \
  X(kErrorControlBit80, -61216, "FPGA control register reports error 0x80")                  \
  X(kErrorStoppedNoImplicitRun, -61215, "FPGA stopped and not started implicitly")           \
  X(kErrorRunAfterStopBlocked, -61254, "FPGA cannot run again after it stopped")             \
  X(kErrorStartTimedOut, -61499, "FPGA did not start in time, or memory not mapped")         \
  X(kErrorResetImplicitEnable, -61211, "reset refused: implicit enable removal")             \
  X(kErrorAbortImplicitEnable, -61212, "abort refused: implicit enable removal")             \
  X(kErrorResetOnCloseImplicitEnable, -61213, "reset on close refused: implicit enable removal") \
  X(kErrorFpgaIdle, -61214, "FPGA idle")                                                     \
  X(kErrorResetOnCloseNotSupported, -61253, "bitfile does not support reset on close")       \
  X(kErrorFlashNotSupportedA, -63170, "flash not supported")                                 \
  X(kErrorFlashNotSupportedB, -63171, "flash not supported")                                 \
  X(kFifoErrorStopped, -50405, "FIFO stopped")                                               \
  X(kFifoErrorBadDepth, -61072, "FIFO depth cannot be met")                                  \
  X(kFifoErrorBadElementCount, -61073, "FIFO element count out of range")                    \
  X(kFifoErrorNoRoom, -61219, "FIFO has no room until acquired elements are released")      \
  X(kFifoErrorNoBuffer, -63081, "FIFO buffer type without a buffer")                         \
  X(kFifoErrorElementsAcquired, -63083, "FIFO elements acquired")                            \
  X(kFifoErrorStarted, -63086, "FIFO properties frozen while it runs")                       \
  X(kFifoErrorWrongAttributeType, -63087, "FIFO property of another value kind")             \
  X(kFifoErrorRegionRingFull, -63088, "FIFO region ring full")                               \
  X(kP2PErrorAlreadyMapped, -63082, "peer-to-peer sink already mapped")                      \
  X(kHmbErrorTooManyReferences, -63198, "host memory referenced too often")                  \
  X(kHmbErrorMappingMissing, -63100, "host memory mapping missing")                          \
  X(kHmbErrorRestricted, -63045, "host memory refused to a restricted session")              \
  X(kErrorLegacyWrongMode, -63032, "legacy session in the wrong mode")                       \
  X(kErrorLegacyNoBitfile, -63038, "legacy session without bitfile")                         \
  X(kErrorLegacyFifoTimedOut, -50400, "legacy FIFO access timed out")                        \
  X(kWarningLegacyIrqWaitTimedOut, 63073, "legacy interrupt wait timed out")

// Turns one list row into an enumerator and drops the description: X(cvbremoerr_busy, -52031,
// "busy") becomes cvbremoerr_busy = -52031 with a comma after it. The comma belongs to the
// expansion because the rows follow one another with no separator; the one left after the last row
// is legal in an enum. The lookup table below expands the same lists, so a row added to a list
// reaches its enum and the table together.
#define CVZERU_STATUS_ENUMERATOR(name, value, text) name = value,

namespace nCVBREMOS100 {

// The enum is unscoped, so its names land directly in nCVBREMOS100 and convert to int32_t without
// a cast. Two rows may share a number, but a name may occur only once in this namespace, counting
// the configuration list as well; a repeated name does not compile.
enum : int32_t { CVZERU_PLATFORM_STATUS_CODES(CVZERU_STATUS_ENUMERATOR) };
// These values are far larger in magnitude than the platform codes, yet -1074097793 still fits the
// int32_t base, whose lower limit is -2147483648. A 16-bit type could not hold them.
enum : int32_t { CVZERU_CONFIGURATION_STATUS_CODES(CVZERU_STATUS_ENUMERATOR) };

}  // namespace nCVBREMOS100

namespace cvzeru::host {

// This enum has a name, so an owner can be passed as a type of its own, while its values remain
// ordinary status codes that findStatusCode also knows. The values are not the bits of the open
// flags: kOpenFlagOwnerMask shifted right by kOpenFlagOwnerShift leaves three bits, 0 to 7, which
// cannot hold a number such as -61202.
enum FpgaOwner : int32_t { CVZERU_FPGA_OWNER_CODES(CVZERU_STATUS_ENUMERATOR) };
// These names share cvzeru::host with the FpgaOwner names and the flags of sessionFlags.h, so a
// new one must differ from those too. The list mixes signs: kWarningLegacyIrqWaitTimedOut is
// +63073, so a test for nonzero would take that warning for an error, and the sign has to decide.
enum : int32_t { CVZERU_SESSION_STATUS_CODES(CVZERU_STATUS_ENUMERATOR) };

// One row of the lookup table. The members are filled by position from CVZERU_STATUS_INFO, so
// their order here and in that macro must change together.
struct StatusCodeInfo {
  int32_t code;
  // The enumerator's spelling without its namespace, for example "cvbremoerr_busy". It points to a
  // string literal, so nobody frees it and it stays valid while the program runs.
  const char* name;
  const char* text;
};

// The name and description of a code; null for a code not listed here.
inline const StatusCodeInfo* findStatusCode(int64_t code) {
// The # operator makes the name a string, while the number is taken straight from the list. The
// table therefore needs no access to the enumerators, and the platform codes can be listed here
// although their enum lives in another namespace.
#define CVZERU_STATUS_INFO(name, value, text) {value, #name, text},
  // Static storage lets the function hand out pointers into the table that outlive the call, and
  // constexpr has it built at compile time, with no initialisation order to mind. The order of the
  // lists matters: when two rows have the same number, the earlier one hides the later, so moving
  // a list or a row can change the name that is reported.
  static constexpr StatusCodeInfo kCodes[] = {
      CVZERU_PLATFORM_STATUS_CODES(CVZERU_STATUS_INFO) CVZERU_CONFIGURATION_STATUS_CODES(CVZERU_STATUS_INFO)
          CVZERU_FPGA_OWNER_CODES(CVZERU_STATUS_INFO) CVZERU_SESSION_STATUS_CODES(CVZERU_STATUS_INFO)};
#undef CVZERU_STATUS_INFO
  // A linear scan that stops at the first match. For -61202 it passes the platform and
  // configuration rows and stops at the third owner row, kFpgaOwnerHostApi. The comparison is made
  // in 64 bits, so a wide value is not cut down to a listed one: 4294915296 has the same low 32
  // bits as -52000 but matches nothing.
  for (const StatusCodeInfo& info : kCodes)
    if (info.code == code) return &info;
  // Success ends here too, since 0 is in none of the lists; a null answer does not by itself mean
  // an error.
  return nullptr;
}

// The first name of a code, or null.
inline const char* statusCodeName(int64_t code) {
  // Going through the same search keeps the name consistent with the description that
  // findStatusCode gives for this code.
  const StatusCodeInfo* info = findStatusCode(code);
  // The null is passed on rather than replaced by a placeholder text, so a caller must check it
  // before printing or building a std::string from it.
  return info ? info->name : nullptr;
}

}  // namespace cvzeru::host
