/*
 * Keeps one code word per descriptor: in an atomic array for numbers below kDirect, in a locked
 * map for the rest. remember stores the word, forget clears it, and the header's inline find reads
 * it, turning to findLarge for high numbers. gAnyLarge becomes true with the first high descriptor
 * and stays so; until then findLarge and forget skip the lock.
 */
#include "interpose/nodeTable.h"

#include <atomic>
#include <map>
#include <mutex>

namespace cvsim::nodes {

std::atomic<std::uint64_t> detail::direct[detail::kDirect];

namespace {

using detail::kDirect;
std::atomic<bool> gAnyLarge{false};

// Allocated once and never freed, like the map below, so that descriptors closed during process
// exit, after static destructors have run, still find both alive.
std::mutex& largeMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}
std::map<int, std::uint64_t>& large() {
  static auto* table = new std::map<int, std::uint64_t>;
  return *table;
}

// The added 1 keeps board 0's product interface apart from the empty slot's 0. Board 3 on routing
// gives (3 << 1 | 1) + 1 = 8; Found reads back 7 >> 1 = 3 and low bit 1.
std::uint64_t encode(Node node) {
  return ((std::uint64_t(node.board) << 1) | (node.interface == Interface::routing ? 1 : 0)) + 1;
}

}  // namespace

void remember(int fd, Node node) {
  if (fd < 0) return;
  if (fd < kDirect) {
    detail::direct[fd].store(encode(node), std::memory_order_release);
    return;
  }
  std::lock_guard lock(largeMutex());
  large()[fd] = encode(node);
  gAnyLarge.store(true, std::memory_order_release);
}

void forget(int fd) {
  if (fd < 0) return;
  if (fd < kDirect) {
    detail::direct[fd].store(0, std::memory_order_release);
    return;
  }
  if (!gAnyLarge.load(std::memory_order_acquire)) return;
  std::lock_guard lock(largeMutex());
  large().erase(fd);
}

std::uint64_t detail::findLarge(int fd) {
  if (!gAnyLarge.load(std::memory_order_acquire)) return 0;
  std::lock_guard lock(largeMutex());
  const auto found = large().find(fd);
  return found == large().end() ? 0 : found->second;
}

}  // namespace cvsim::nodes
