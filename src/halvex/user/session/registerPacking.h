// Bool, 8- and 16-bit arrays packed into 32-bit register words, element 0 at
// the most significant end: right-aligned in a single word, left-aligned in
// the last word of a block.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

#include "errors/exception.h"
#include "errors/statusCodes.h"
#include "halvex/user/session/basics/byteCount.h"
#include "halvex/user/session/basics/ioAccessor.h"

namespace cvzeru::packing {

template <typename T>
constexpr unsigned kBits = std::is_same_v<T, bool> ? 1 : 8 * sizeof(T);

template <typename T>
uint32_t bitsOf(const T& element) {
  if constexpr (std::is_same_v<T, bool>) {
    uint8_t byte;
    std::memcpy(&byte, &element, 1);
    return byte & 1u;
  } else {
    return static_cast<std::make_unsigned_t<T>>(element);
  }
}

template <typename T>
T elementOf(uint32_t bits) {
  if constexpr (std::is_same_v<T, bool>) {
    return bits != 0;
  } else {
    return static_cast<T>(static_cast<std::make_unsigned_t<T>>(bits));
  }
}

// The word buffer of a block transfer: on the stack when short. Its byte
// count is checked (-52005) before anything is allocated.
class WordBuffer {
 public:
  explicit WordBuffer(uint64_t words) : bytes_(checkedByteCount(words, 4)) {
    if (words > kStackWords) heap_ = std::make_unique_for_overwrite<uint32_t[]>(words);
  }
  uint32_t* data() { return heap_ ? heap_.get() : stack_; }
  uint32_t bytes() const { return bytes_; }

 private:
  static constexpr uint32_t kStackWords = 16;
  uint32_t stack_[kStackWords];
  std::unique_ptr<uint32_t[]> heap_;
  uint32_t bytes_;
};

// In 64 bits: a count near 2^32 must not wrap to no words.
inline uint64_t packedWords(uint32_t count, unsigned perWord) {
  return (static_cast<uint64_t>(count) + perWord - 1) / perWord;
}

template <typename T>
void readPacked(user::IIoAccessor& io, uint32_t offset, T* data, uint32_t count) {
  constexpr unsigned w = kBits<T>;
  constexpr unsigned p = 32 / w;
  constexpr uint32_t mask = (1u << w) - 1;
  if (count > 0 && !data) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  if (count <= p) {
    const uint32_t word = io.read32(offset);
    for (uint32_t i = 0; i < count; ++i) data[i] = elementOf<T>((word >> ((count - 1 - i) * w)) & mask);
    return;
  }
  WordBuffer words(packedWords(count, p));
  io.readBlock(offset, words.data(), words.bytes(), 4, 0);
  for (uint32_t i = 0; i < count; ++i)
    data[i] = elementOf<T>((words.data()[i / p] >> (32 - (i % p + 1) * w)) & mask);
}

template <typename T>
void writePacked(user::IIoAccessor& io, uint32_t offset, const T* data, uint32_t count) {
  constexpr unsigned w = kBits<T>;
  constexpr unsigned p = 32 / w;
  if (count > 0 && !data) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  if (count <= p) {
    uint32_t word = 0;
    for (uint32_t i = 0; i < count; ++i) word |= bitsOf(data[i]) << ((count - 1 - i) * w);
    io.write32(offset, word);
    return;
  }
  WordBuffer words(packedWords(count, p));
  std::memset(words.data(), 0, words.bytes());
  for (uint32_t i = 0; i < count; ++i) words.data()[i / p] |= bitsOf(data[i]) << (32 - (i % p + 1) * w);
  io.writeBlock(offset, words.data(), words.bytes(), 4, 0);
}

}  // namespace cvzeru::packing
