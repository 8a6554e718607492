#include "model/registerFile.h"

#include <algorithm>
#include <cstring>

namespace cvsim::model {

void RegisterFile::read(std::uint64_t offset, void* out, std::size_t bytes) const {
  auto* target = static_cast<std::uint8_t*>(out);
  while (bytes > 0) {
    const std::uint64_t page = offset / kPageBytes;
    const std::size_t within = offset % kPageBytes;
    const std::size_t chunk = std::min(bytes, kPageBytes - within);
    const auto found = pages_.find(page);
    if (found == pages_.end()) {
      std::memset(target, 0, chunk);
    } else {
      std::memcpy(target, found->second->data() + within, chunk);
    }
    target += chunk;
    offset += chunk;
    bytes -= chunk;
  }
}

void RegisterFile::write(std::uint64_t offset, const void* data, std::size_t bytes) {
  const auto* source = static_cast<const std::uint8_t*>(data);
  while (bytes > 0) {
    const std::uint64_t page = offset / kPageBytes;
    const std::size_t within = offset % kPageBytes;
    const std::size_t chunk = std::min(bytes, kPageBytes - within);
    auto& slot = pages_[page];
    if (!slot) slot = std::make_unique<Page>(Page{});
    std::memcpy(slot->data() + within, source, chunk);
    source += chunk;
    offset += chunk;
    bytes -= chunk;
  }
}

std::uint32_t RegisterFile::read32(std::uint64_t offset) const {
  std::uint8_t bytes[4];
  read(offset, bytes, 4);
  return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
         std::uint32_t(bytes[3]) << 24;
}

void RegisterFile::write32(std::uint64_t offset, std::uint32_t value) {
  const std::uint8_t bytes[4] = {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
                                 std::uint8_t(value >> 24)};
  write(offset, bytes, 4);
}

}  // namespace cvsim::model
