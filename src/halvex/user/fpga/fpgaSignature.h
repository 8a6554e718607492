// The image's signature as four 32-bit words, word 0 from the first eight
// hexadecimal digits of its text.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "halvex/user/bitfile/serializable.h"

namespace cvzeru {

class FpgaSignature final : public ISerializable {
 public:
  static constexpr uint32_t kRecordSize = 16;

  FpgaSignature() = default;
  explicit FpgaSignature(const std::array<uint32_t, 4>& words) : words(words) {}
  // -52005 when the text gives fewer than four words.
  static FpgaSignature fromText(const std::string& text);

  void serialize(ByteVector& bytes, nCVBREMOS100::tStatus& status) const override;
  bool operator==(const FpgaSignature& other) const { return words == other.words; }

  std::array<uint32_t, 4> words{};
};

// The special registers as the kernel receives them, 20 bytes.
class CommonRegisterSet final : public ISerializable {
 public:
  static constexpr uint32_t kRecordSize = 20;

  void serialize(ByteVector& bytes, nCVBREMOS100::tStatus& status) const override;

  uint32_t control = 0;
  uint32_t diagramReset = 0;
  uint32_t interruptEnable = 0;
  uint32_t signature = 0;
  uint32_t dram2DP = 0;
};

}  // namespace cvzeru
