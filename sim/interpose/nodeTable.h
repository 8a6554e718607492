// Which descriptors are open on simulated nodes: a lock-free table so that the
// interposed calls cost one load for every other descriptor.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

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
[[gnu::visibility("hidden")]] std::optional<Node> findLarge(int fd);

inline Node decode(std::uint64_t code) {
  --code;
  return {static_cast<std::uint32_t>(code >> 1), (code & 1) ? Interface::routing : Interface::product};
}
}  // namespace detail

// Inline: every interposed call asks, for every descriptor of the process.
inline std::optional<Node> find(int fd) {
  if (fd < 0) return std::nullopt;
  if (fd >= detail::kDirect) return detail::findLarge(fd);
  const std::uint64_t code = detail::direct[fd].load(std::memory_order_acquire);
  if (code == 0) return std::nullopt;
  return detail::decode(code);
}

}  // namespace cvsim::nodes
