#include "standins/cvulmo/chassisDirectory.h"

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace cvsim::standin::ulmo {
namespace {

bool readNumber(const std::string& path, std::uint32_t& value) {
  std::ifstream file(path, std::ios::binary);
  unsigned char bytes[4];
  if (!file.read(reinterpret_cast<char*>(bytes), 4)) return false;
  value = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t(bytes[3]) << 24;
  return true;
}

bool readPlacement(const std::string& name, PlacedBoard& board) {
  std::ifstream file("/proc/driver/cvsim/pxi/" + name);
  return static_cast<bool>(file >> board.chassis >> board.slot >> board.slotAttribute);
}

std::vector<std::string> boardNames() {
  std::vector<std::string> names;
  DIR* directory = ::opendir("/proc/driver/cv");
  if (!directory) return names;
  while (const dirent* entry = ::readdir(directory))
    if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
  ::closedir(directory);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::vector<PlacedBoard> placedBoards() {
  std::vector<PlacedBoard> boards;
  for (const std::string& name : boardNames()) {
    PlacedBoard board;
    board.name = name;
    const std::string bus = "/proc/driver/cv/" + name + "/busProperties/";
    if (readNumber(bus + "pciBusNumber", board.bus) && readNumber(bus + "pciDeviceNumber", board.device) &&
        readNumber(bus + "pciFunctionNumber", board.function) && readPlacement(name, board))
      boards.push_back(board);
  }
  return boards;
}

std::optional<PlacedBoard> boardAt(std::uint32_t bus, std::uint32_t device, std::uint32_t function) {
  for (const PlacedBoard& board : placedBoards())
    if (board.bus == bus && board.device == device && board.function == function) return board;
  return std::nullopt;
}

}  // namespace cvsim::standin::ulmo
