// The board's register space: sparse little-endian bytes, 0 where never written.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

namespace cvsim::model {

class RegisterFile {
 public:
  [[gnu::visibility("hidden")]] void read(std::uint64_t offset, void* out, std::size_t bytes) const;
  [[gnu::visibility("hidden")]] void write(std::uint64_t offset, const void* data, std::size_t bytes);
  [[gnu::visibility("hidden")]] std::uint32_t read32(std::uint64_t offset) const;
  [[gnu::visibility("hidden")]] void write32(std::uint64_t offset, std::uint32_t value);

 private:
  static constexpr std::size_t kPageBytes = 4096;
  using Page = std::array<std::uint8_t, kPageBytes>;
  // The page of that number, null when never written.
  [[gnu::visibility("hidden")]] Page* find(std::uint64_t page) const;
  [[gnu::visibility("hidden")]] Page& make(std::uint64_t page);

  std::map<std::uint64_t, std::unique_ptr<Page>> pages_;  // never removed
  // A host polls a few registers: the last page found spares the map walk.
  mutable std::uint64_t lastNumber_ = 0;
  mutable Page* last_ = nullptr;
};

}  // namespace cvsim::model
