// The bitfile the robustness tests open: a scalar and an array register and a
// FIFO pair the simulated board loops back (host to target into target to host).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bitfileGenerator.h"
#include "bitfileSpec.h"

namespace robustness {

inline constexpr const char* kSignature = "0123456789ABCDEF0123456789ABCDEF";
inline constexpr uint32_t kBitfileIsText = 0x40000000;
// Where the board's register file holds a register at offset 0.
inline constexpr uint32_t kRegisterBase = 0x8000;
inline constexpr uint32_t kScalarOffset = 0x100;
inline constexpr uint32_t kArrayOffset = 0x200;
inline constexpr size_t kArrayCount = 4;
inline constexpr uint32_t kToHost = 0;
inline constexpr uint32_t kFromHost = 1;
inline constexpr uint32_t kNewestSession = 6;

// For the default board of subsystem id 0x3B21 ("PXIe-4521K") unless told.
inline std::string boardBitfile(const std::string& targetClass = "PXIe-4521K") {
  cvbitfilegen::BitfileSpec spec = cvbitfilegen::minimalSpec();
  spec.targetClass = targetClass;
  spec.signature = kSignature;
  spec.autoRunWhenDownloaded = false;
  spec.registers.push_back({.name = "count", .offset = kScalarOffset, .type = cvbitfilegen::TypeSpec::scalar("U32")});
  spec.registers.push_back(
      {.name = "samples", .offset = kArrayOffset, .array = true, .type = cvbitfilegen::TypeSpec::scalar("U32")});
  cvbitfilegen::addLoopableFifoPair(spec);
  return cvbitfilegen::generateBitfile(spec);
}

// Elements no stray bytes would match by chance.
inline std::vector<uint64_t> elementPattern(uint64_t first, size_t count) {
  std::vector<uint64_t> values(count);
  for (size_t i = 0; i < count; ++i) values[i] = (first + i) * 0x9E3779B97F4A7C15ull;
  return values;
}

}  // namespace robustness
