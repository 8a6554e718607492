/*
 * Stores register bytes in 4096-byte pages that are created by the first write to them. Reads
 * never create a page and see zeros where there is none. Every access goes through find, which
 * remembers the last page it found; since this happens in const reads too, even concurrent reads
 * need the caller's lock.
 */
#include "model/registerFile.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace cvsim::model {

RegisterFile::Page* RegisterFile::find(std::uint64_t page) const {
  if (last_ && lastNumber_ == page) return last_;
  const auto found = pages_.find(page);
  if (found == pages_.end()) return nullptr;
  // Only hits are remembered. The pointer stays valid because pages are never removed and the map
  // holds them by pointer.
  lastNumber_ = page;
  last_ = found->second.get();
  return last_;
}

RegisterFile::Page& RegisterFile::make(std::uint64_t page) {
  if (Page* known = find(page)) return *known;
  auto& slot = pages_[page];
  // Page{} zeroes the bytes, so those around the first write still read as 0.
  slot = std::make_unique<Page>(Page{});
  lastNumber_ = page;
  last_ = slot.get();
  return *last_;
}

void RegisterFile::read(std::uint64_t offset, void* out, std::size_t bytes) const {
  auto* target = static_cast<std::uint8_t*>(out);
  while (bytes > 0) {
    const std::uint64_t page = offset / kPageBytes;
    const std::size_t within = offset % kPageBytes;
    // Stops at the page end: 6 bytes from offset 4094 become 2 from page 0 and 4 from page 1.
    const std::size_t chunk = std::min(bytes, kPageBytes - within);
    if (const Page* known = find(page)) {
      std::memcpy(target, known->data() + within, chunk);
    } else {
      std::memset(target, 0, chunk);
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
    std::memcpy(make(page).data() + within, source, chunk);
    source += chunk;
    offset += chunk;
    bytes -= chunk;
  }
}

// Little-endian, as the board's bus: the host's order here.
static_assert(std::endian::native == std::endian::little);

std::uint32_t RegisterFile::read32(std::uint64_t offset) const {
  std::uint32_t value = 0;
  const std::size_t within = offset % kPageBytes;
  // A word at 4092 ends exactly at the page end and takes the short path; one at 4094 crosses it
  // and is split by read.
  if (within + sizeof value > kPageBytes) {
    read(offset, &value, sizeof value);
  } else if (const Page* page = find(offset / kPageBytes)) {
    std::memcpy(&value, page->data() + within, sizeof value);
  }
  return value;
}

void RegisterFile::write32(std::uint64_t offset, std::uint32_t value) {
  const std::size_t within = offset % kPageBytes;
  if (within + sizeof value > kPageBytes) return write(offset, &value, sizeof value);
  std::memcpy(make(offset / kPageBytes).data() + within, &value, sizeof value);
}

}  // namespace cvsim::model
