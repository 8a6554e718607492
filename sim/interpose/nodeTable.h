// Which descriptors are open on simulated nodes: a lock-free table so that the
// interposed calls cost one load for every other descriptor.
#pragma once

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
[[gnu::visibility("hidden")]] std::optional<Node> find(int fd);

}  // namespace cvsim::nodes
