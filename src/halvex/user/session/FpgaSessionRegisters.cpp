// The typed register slots: each runs the register frame around one access.
#include <bit>

#include "halvex/user/session/FpgaSession.h"
#include "halvex/user/session/FpgaSessionFrame.h"
#include "halvex/user/session/basics/byteCount.h"
#include "halvex/user/session/registerPacking.h"

namespace cvzeru {
namespace {

// Types of one or two bytes, Bool included, which share a register word when they travel as an
// array.
template <typename T>
constexpr bool kIsPacked = sizeof(T) <= 2;
// Types that fill one register word exactly; what is neither packed nor a word takes the 64-bit
// branch in the array functions below.
template <typename T>
constexpr bool kIsWord = sizeof(T) == 4;

// Reads one value and turns the register bits into T. Whatever throws in here leaves through
// registerFrame, which turns it into the caller's status.
template <typename T>
T readScalar(RegisterAccessor& registers, uint32_t offset, bool check) {
  // The 64-bit call runs the control-register check itself, so this branch has none of its own.
  if constexpr (sizeof(T) == 8) {
    return std::bit_cast<T>(registers.read64(offset, check));
  } else {
    const uint32_t word = registers.read32(offset);
    // Checked after the read, so the check covers this access. If it throws, the word is dropped
    // and the caller gets T{}.
    if (check) registers.checkStatus();
    if constexpr (kIsWord<T>) {
      return std::bit_cast<T>(word);
    } else if constexpr (std::is_same_v<T, bool>) {
      // Eight bits count here, while a packed Bool array uses one bit per element: a word of 0x02
      // reads as true, 0x100 as false.
      return (word & 0xFFu) != 0;
    } else {
      // Keeps the low 8 or 16 bits; wider types were handled above, so the shift stays below 32.
      // For a signed 8-bit T, 0x1FF becomes 0xFF and reads as -1.
      return packing::elementOf<T>(word & ((1u << (8 * sizeof(T))) - 1));
    }
  }
}

template <typename T>
void writeScalar(RegisterAccessor& registers, uint32_t offset, T value, bool check) {
  if constexpr (sizeof(T) == 8) {
    registers.write64(offset, std::bit_cast<uint64_t>(value), check);
  } else {
    uint32_t word;
    if constexpr (kIsWord<T>) {
      word = std::bit_cast<uint32_t>(value);
    } else if constexpr (std::is_same_v<T, bool>) {
      word = packing::bitsOf(value);
    } else {
      // Going through the unsigned type stops sign extension: an 8-bit -1 is written as
      // 0x000000FF, not 0xFFFFFFFF.
      word = static_cast<std::make_unsigned_t<T>>(value);
    }
    // The whole word is written, so the bits above a narrow value become zero.
    registers.write32(offset, word);
    if (check) registers.checkStatus();
  }
}

template <typename T>
void readArray(RegisterAccessor& registers, uint32_t offset, T* data, size_t count, bool check) {
  // A count beyond 32 bits throws before any register is touched; a plain cast would wrap it to a
  // shorter transfer.
  const uint32_t n = checkedNarrowToU32(count);
  // A null pointer is accepted only together with a count of zero.
  if (n > 0 && !data) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  if constexpr (kIsPacked<T>) {
    packing::readPacked(registers.io(), offset, data, n);
    // The elements are already in the caller's buffer by now, so a failing check reports an error
    // but leaves them there.
    if (check) registers.checkStatus();
  } else if constexpr (kIsWord<T>) {
    registers.readArray32(offset, reinterpret_cast<uint32_t*>(data), n, check);
  } else {
    // The block lands directly in the caller's buffer, where the halves of each element are then
    // exchanged.
    registers.readArray64(offset, reinterpret_cast<uint64_t*>(data), n, check);
  }
}

template <typename T>
void writeArray(RegisterAccessor& registers, uint32_t offset, const T* data, size_t count, bool check) {
  const uint32_t n = checkedNarrowToU32(count);
  if (n > 0 && !data) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  if constexpr (kIsPacked<T>) {
    // Three 8-bit elements 1, 2, 3 go out as the single word 0x00010203; five elements 1 to 5 need
    // a block of two words, 0x01020304 and 0x05000000.
    packing::writePacked(registers.io(), offset, data, n);
    if (check) registers.checkStatus();
  } else if constexpr (kIsWord<T>) {
    registers.writeArray32(offset, reinterpret_cast<const uint32_t*>(data), n, check);
  } else {
    registers.writeArray64(offset, reinterpret_cast<const uint64_t*>(data), n, check);
  }
}

}  // namespace

// A Bool reads the low byte as it stands; only 0 is false.
#define CVZERU_DEFINE_REGISTERS(name, T)                                                                     \
  T FpgaSession::read##name(uint32_t offset, bool checkStatus, tStatus* status) {                           \
    T value{};                                                                                               \
    bool done = false;                                                                                       \
    registerFrame(status, kReadLine, [&](RegisterAccessor& registers) {                                     \
      value = readScalar<T>(registers, offset, checkStatus);                                                 \
      done = true;                                                                                           \
    });                                                                                                      \
    return done ? value : T{};                                                                               \
  }                                                                                                          \
  void FpgaSession::write##name(uint32_t offset, T value, bool checkStatus, tStatus* status) {              \
    registerFrame(status, kWriteLine,                                                                        \
                  [&](RegisterAccessor& registers) { writeScalar<T>(registers, offset, value, checkStatus); }); \
  }                                                                                                          \
  void FpgaSession::readArray##name(uint32_t offset, T* data, size_t count, bool checkStatus, tStatus* status) { \
    registerFrame(status, kReadArrayLine,                                                                    \
                  [&](RegisterAccessor& registers) { readArray<T>(registers, offset, data, count, checkStatus); }); \
  }                                                                                                          \
  void FpgaSession::writeArray##name(uint32_t offset, const T* data, size_t count, bool checkStatus,        \
                                     tStatus* status) {                                                      \
    registerFrame(status, kWriteArrayLine, [&](RegisterAccessor& registers) {                               \
      writeArray<T>(registers, offset, data, count, checkStatus);                                            \
    });                                                                                                      \
  }

// One reporting line per family.
constexpr int kReadLine = __LINE__;
// Each constant must keep a source line of its own, or two families would report the same number.
constexpr int kWriteLine = __LINE__;
constexpr int kReadArrayLine = __LINE__;
constexpr int kWriteArrayLine = __LINE__;

// Defines the four slots for each listed element type. The line constants must be declared above
// this point because the expanded bodies name them.
CVZERU_FPGA_ELEMENT_TYPES(CVZERU_DEFINE_REGISTERS)
#undef CVZERU_DEFINE_REGISTERS

}  // namespace cvzeru
