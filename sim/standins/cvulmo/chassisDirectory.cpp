#include "standins/cvulmo/chassisDirectory.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <mutex>

#include "board/boardTree.h"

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
  std::ifstream file(std::string(tree::kPxiDirectory) + "/" + name);
  return static_cast<bool>(file >> board.chassis >> board.slot >> board.slotAttribute);
}

std::vector<std::string> boardNames() {
  std::vector<std::string> names;
  DIR* directory = ::opendir(tree::kDriverRoot);
  if (!directory) return names;
  while (const dirent* entry = ::readdir(directory))
    if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
  ::closedir(directory);
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<PlacedBoard> readBoards() {
  std::vector<PlacedBoard> boards;
  for (const std::string& name : boardNames()) {
    PlacedBoard board;
    board.name = name;
    const std::string bus = std::string(tree::kDriverRoot) + "/" + name + "/busProperties/";
    if (readNumber(bus + "pciBusNumber", board.bus) && readNumber(bus + "pciDeviceNumber", board.device) &&
        readNumber(bus + "pciFunctionNumber", board.function) && readPlacement(name, board))
      boards.push_back(board);
  }
  return boards;
}

// Which change of the tree a table was read after: every change gives the
// stamp file a new inode.
struct Stamp {
  bool present = false;
  ino_t inode = 0;
  timespec changed{};

  static Stamp now() {
    struct stat info;
    Stamp stamp;
    if (::stat(tree::kTreeStamp, &info) != 0) return stamp;
    stamp.present = true;
    stamp.inode = info.st_ino;
    stamp.changed = info.st_ctim;
    return stamp;
  }
  bool sameAs(const Stamp& other) const {
    return present && other.present && inode == other.inode && changed.tv_sec == other.changed.tv_sec &&
           changed.tv_nsec == other.changed.tv_nsec;
  }
};

struct Table {
  std::mutex mutex;
  Stamp readAfter;
  std::vector<PlacedBoard> boards;

  // Without a stamp (no sim tree) every lookup reads afresh.
  const std::vector<PlacedBoard>& current() {
    const Stamp stamp = Stamp::now();
    if (!stamp.sameAs(readAfter)) {
      boards = readBoards();
      readAfter = stamp;
    }
    return boards;
  }
};

Table& table() {
  // Destroyed when the library is unloaded.
  static Table instance;
  return instance;
}

}  // namespace

std::vector<PlacedBoard> placedBoards() {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  return t.current();
}

std::optional<PlacedBoard> boardAt(std::uint32_t bus, std::uint32_t device, std::uint32_t function) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  for (const PlacedBoard& board : t.current())
    if (board.bus == bus && board.device == device && board.function == function) return board;
  return std::nullopt;
}

}  // namespace cvsim::standin::ulmo
