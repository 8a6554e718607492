// What the chassis query stand-in knows about the boards: a table of the
// boards in the sandbox's driver tree with their PXI records (which carry the
// tree's bus address too, so reading it takes one file a board), read again
// only after the sim changed the tree (its stamp file tells): boards added
// while the process runs are found too and a lookup costs one stat.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cvsim::standin::ulmo {

struct PlacedBoard {
  std::string name;
  std::uint32_t bus = 0, device = 0, function = 0;
  std::uint32_t chassis = 0, slot = 0, slotAttribute = 0;
};

// Boards that sit in a chassis, in name order.
std::vector<PlacedBoard> placedBoards();
std::optional<PlacedBoard> boardAt(std::uint32_t bus, std::uint32_t device, std::uint32_t function);

}  // namespace cvsim::standin::ulmo
