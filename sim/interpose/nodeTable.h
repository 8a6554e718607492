// Which descriptors are open on simulated nodes: a lock-free table so that the
// interposed calls cost one load for every other descriptor.
#pragma once

#include <atomic>
#include <cstdint>

#include "cvsim/control.h"

namespace cvsim::nodes {

struct Node {
  std::uint32_t board;
  Interface interface;
};

void remember(int fd, Node node);
void forget(int fd);

namespace detail {
// Descriptors below kDirect, the usual ones, by number: 0 for none, else
// (board << 1 | interface) + 1. The rest are in a map behind a lock.
inline constexpr int kDirect = 1 << 16;
[[gnu::visibility("hidden")]] extern std::atomic<std::uint64_t> direct[kDirect];
[[gnu::visibility("hidden")]] std::uint64_t findLarge(int fd);
}  // namespace detail

// What find answers, kept in one word: a caller holds it in a register or
// spills it whole, and never reads back a word it stored in pieces.
class Found {
 public:
  explicit Found(std::uint64_t code) : code_(code) {}
  explicit operator bool() const { return code_ != 0; }
  std::uint32_t board() const { return static_cast<std::uint32_t>((code_ - 1) >> 1); }
  Interface interface() const { return ((code_ - 1) & 1) ? Interface::routing : Interface::product; }

 private:
  std::uint64_t code_;  // 0 for none
};

// Inline: every interposed call asks, for every descriptor of the process.
inline Found find(int fd) {
  if (fd < 0) return Found(0);
  if (fd >= detail::kDirect) return Found(detail::findLarge(fd));
  return Found(detail::direct[fd].load(std::memory_order_acquire));
}

}  // namespace cvsim::nodes
