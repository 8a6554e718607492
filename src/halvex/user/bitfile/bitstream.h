// The decoded bitstream of a bitfile: one block, exactly as long as its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string_view>

namespace cvzeru {

class Bitstream {
 public:
  // The longest bitstream the kernel's configure record can carry.
  static constexpr uint64_t kMaxBytes = UINT32_MAX;

  Bitstream() = default;

  // Decodes base64 text; characters outside the alphabet ("=", blanks, line
  // breaks) are skipped. The block is sized to the text, filled in place and
  // then cut to the decoded length (pages never written are never touched).
  // A result longer than kMaxBytes throws -52005.
  static Bitstream decodeBase64(std::string_view text);

  const uint8_t* data() const { return bytes_.get(); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const uint8_t* begin() const { return data(); }
  const uint8_t* end() const { return data() + size_; }
  uint8_t operator[](size_t index) const { return bytes_.get()[index]; }
  std::span<const uint8_t> bytes() const { return {data(), size_}; }

 private:
  struct Free {
    void operator()(uint8_t* block) const { std::free(block); }
  };

  std::unique_ptr<uint8_t, Free> bytes_;
  size_t size_ = 0;
};

// Refuses a byte count that the kernel's 32-bit record field cannot carry.
uint32_t toKernelByteCount(uint64_t byteCount);

}  // namespace cvzeru
