#include "standins/cvulmo/chassisDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "board/boardTree.h"

namespace cvsim::standin::ulmo {
namespace {

// A small file whole, with plain calls: the table reads one per board.
bool readSmallFile(const std::string& path, char* buffer, std::size_t size, std::size_t& got) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const ssize_t read = ::read(fd, buffer, size);
  ::close(fd);
  if (read < 0) return false;
  got = static_cast<std::size_t>(read);
  return true;
}

// The board's PXI record: chassis, slot, slot attribute and bus address;
// false without a record or without a bus address in it.
bool readPlacement(const std::string& name, PlacedBoard& board) {
  char text[128];
  std::size_t got = 0;
  if (!readSmallFile(std::string(tree::kPxiDirectory) + "/" + name, text, sizeof text - 1, got)) return false;
  text[got] = '\0';
  return std::sscanf(text, "%u %u %u %u %u %u", &board.chassis, &board.slot, &board.slotAttribute, &board.bus,
                     &board.device, &board.function) == 6;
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
    if (readPlacement(name, board)) boards.push_back(board);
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
