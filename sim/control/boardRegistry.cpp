/*
 * Keeps one small record file per board name in a directory that several processes share, so that
 * they agree on which boards exist. Adding claims the record first, then enters the board in the
 * model and builds its tree and nodes. Removing takes the record away first, reads the node layout
 * from it and then tears the rest down. Names that begin with a dot are work files, which the
 * listing skips. The mutex covers adding and removing; listing and layout lookups read the files
 * without it.
 */
#include "control/boardRegistry.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "board/boardTree.h"
#include "interpose/realFunctions.h"
#include "model/model.h"

namespace cvsim::registry {
namespace {

// "<routing 0|1>\n<interface suffix>", named after the board.
constexpr const char* kRecords = "/proc/driver/cvsim/boards";

// Serialises this process's own changes; other processes of the sandbox are
// kept apart by the records' exclusive creation and renaming.
std::mutex gMutex;

// Takes the error from errno, so a caller that makes other calls after the failure must put the
// saved value back first, as claimRecord does.
[[noreturn]] void throwErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), "cvsim: " + what);
}

std::string recordPath(const std::string& name) { return std::string(kRecords) + "/" + name; }

// layoutFrom reads this format back, so the two must change together.
std::string recordText(const BoardConfig& board) {
  return std::string(board.routingInterface ? "1" : "0") + "\n" + board.interfaceSuffix;
}

// Claims the name for this board, the record complete at once (written
// under a hidden name, then linked); false when the sandbox has it already.
bool claimRecord(const BoardConfig& board) {
  // An existing directory is the normal case after the first board.
  if (::mkdir(kRecords, 0755) != 0 && errno != EEXIST) throwErrno(std::string("mkdir ") + kRecords);
  // The process id keeps the work files of two processes apart, and gMutex does so for threads of
  // this one.
  const std::string hidden = std::string(kRecords) + "/." + board.name + "." + std::to_string(::getpid()) + ".new";
  const std::string text = recordText(board);
  tree::writeFile(hidden, text.data(), text.size());
  // link fails with EEXIST when the name is taken, where a rename would replace the other board's
  // record.
  const bool claimed = ::link(hidden.c_str(), recordPath(board.name).c_str()) == 0;
  // Saved before the unlink, which may change errno.
  const int saved = errno;
  ::unlink(hidden.c_str());
  if (!claimed && saved != EEXIST) {
    errno = saved;
    throwErrno("create " + recordPath(board.name));
  }
  return claimed;
}

// Any failure to open counts as not found; a read error ends the text with what was read so far.
std::string readFile(const std::string& path, bool& found) {
  std::string text;
  const int fd = real::open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
  found = fd >= 0;
  if (!found) return text;
  char buffer[256];
  for (;;) {
    const ssize_t got = real::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  real::close(fd);
  return text;
}

// The flag is the text before the first newline and the suffix all that follows: "1", newline, "0"
// gives routing on and suffix 0. Without a newline the whole text is the flag and the suffix is
// empty.
BoardConfig layoutFrom(const std::string& name, const std::string& text) {
  BoardConfig board;
  board.name = name;
  const auto newline = text.find('\n');
  board.routingInterface = text.substr(0, newline) == "1";
  board.interfaceSuffix = newline == std::string::npos ? std::string() : text.substr(newline + 1);
  return board;
}

BoardConfig readLayout(const std::string& path, const std::string& name) {
  bool found = false;
  const std::string text = readFile(path, found);
  if (!found) throw std::invalid_argument("no such board: " + name);
  return layoutFrom(name, text);
}

}  // namespace

void addBoard(const BoardConfig& board, HotPlugOrder order) {
  std::lock_guard lock(gMutex);
  // Claimed outside the try block: if the name is taken, the record belongs to another board and
  // the handler must not delete it.
  if (!claimRecord(board)) throw std::invalid_argument("board already present: " + board.name);
  try {
    model::model().addBoard(board.name);
    if (order == HotPlugOrder::treeFirst) {
      tree::writeTree(board);
      tree::createNodes(board);
    } else {
      tree::createNodes(board);
      tree::writeTree(board);
    }
  } catch (...) {
    ::unlink(recordPath(board.name).c_str());
    // With the record gone the name can be claimed again, and the caller gets the first exception
    // unchanged.
    throw;
  }
}

void removeBoard(const std::string& name, HotPlugOrder order) {
  std::lock_guard lock(gMutex);
  // Renamed first, so that of two processes removing the board one does.
  const std::string taken = std::string(kRecords) + "/." + name + "." + std::to_string(::getpid()) + ".gone";
  // A second remover finds the record already renamed and fails here. An empty name would address
  // the records directory itself.
  if (name.empty() || ::rename(recordPath(name).c_str(), taken.c_str()) != 0)
    throw std::invalid_argument("no such board: " + name);
  // Read before the unlink, since the routing flag and suffix are needed to find the nodes.
  const BoardConfig board = readLayout(taken, name);
  ::unlink(taken.c_str());
  if (order == HotPlugOrder::nodeFirst) {
    tree::removeNodes(board);
    tree::removeTree(name);
  } else {
    tree::removeTree(name);
    tree::removeNodes(board);
  }
  model::model().removeBoard(name);
}

std::vector<std::string> names() {
  std::vector<std::string> out;
  DIR* directory = ::opendir(kRecords);
  // Without the directory no board has been added yet.
  if (!directory) return out;
  while (const dirent* entry = ::readdir(directory))
    if (entry->d_name[0] != '.') out.emplace_back(entry->d_name);
  ::closedir(directory);
  std::sort(out.begin(), out.end());
  return out;
}

BoardConfig layout(const std::string& name) {
  // A slash would lead the lookup out of the records directory.
  if (name.empty() || name.find('/') != std::string::npos) throw std::invalid_argument("no such board: " + name);
  return readLayout(recordPath(name), name);
}

}  // namespace cvsim::registry
