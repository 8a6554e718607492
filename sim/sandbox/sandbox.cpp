// Entering the sandbox: a private mount namespace whose changes the machine
// never sees. Every directory the sim needs is a fresh tmpfs (or an overlay
// on the nearest existing parent, so nothing is created on the machine).
#include "cvsim/sandbox.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>

#include "board/boardTree.h"
#include "control/boardRegistry.h"

namespace cvsim {
namespace {

constexpr const char* kStage = "/proc/driver/.cvsim-stage";
constexpr const char* kMarker = "/proc/driver/cvsim/sandbox";

std::atomic<bool> gEntered{false};
std::atomic<int> gOutsideNamespace{-1};

[[noreturn]] void throwErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), "sandbox: " + what);
}

bool exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

bool isDirectory(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void makeDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) throwErrno("mkdir " + path);
}

void mountTmpfs(const std::string& path) {
  if (::mount("cvsim", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755") != 0)
    throwErrno("tmpfs on " + path);
}

void bindMount(const std::string& from, const std::string& to) {
  if (::mount(from.c_str(), to.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
    throwErrno("bind " + from + " on " + to);
}

void writeProcFile(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) throwErrno(std::string("open ") + path);
  const ssize_t written = ::write(fd, text.data(), text.size());
  const int saved = errno;
  ::close(fd);
  errno = saved;
  if (written != static_cast<ssize_t>(text.size())) throwErrno(std::string("write ") + path);
}

// A new mount namespace, inside a new user namespace when not root. Without
// root the network namespace is private too: only there may the sim send
// netlink messages to another socket's port.
void unshareNamespaces() {
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  const int outside = ::open("/proc/self/ns/mnt", O_RDONLY | O_CLOEXEC);
  if (uid == 0) {
    if (::unshare(CLONE_NEWNS) != 0) throwErrno("unshare (is a thread running already?)");
  } else {
    if (::unshare(CLONE_NEWNS | CLONE_NEWUSER | CLONE_NEWNET) != 0)
      throwErrno("unshare (is a thread running already?)");
    writeProcFile("/proc/self/setgroups", "deny");
    writeProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
    writeProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
  }
  gOutsideNamespace.store(outside);
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) throwErrno("make mounts private");
}

// "/proc/driver" exists on every Linux machine; it also hosts the staging
// tmpfs that the other mounts are prepared in.
void prepareDriverRoot() {
  if (!isDirectory("/proc/driver")) throwErrno("no /proc/driver");
  mountTmpfs("/proc/driver");
  makeDirectory(kStage);
  mountTmpfs(kStage);
}

void bindNodeBack(const std::string& oldDev, const char* name) {
  const std::string from = oldDev + "/" + name;
  const std::string to = std::string("/dev/") + name;
  struct stat info;
  if (::stat(from.c_str(), &info) != 0) return;  // not on this machine
  if (S_ISDIR(info.st_mode)) {
    makeDirectory(to);
  } else {
    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) throwErrno("create " + to);
    ::close(fd);
  }
  bindMount(from, to);
}

void privateDev() {
  const std::string oldDev = std::string(kStage) + "/dev";
  makeDirectory(oldDev);
  bindMount("/dev", oldDev);
  mountTmpfs("/dev");
  for (const char* name : {"null", "zero", "full", "random", "urandom", "tty", "pts", "shm"})
    bindNodeBack(oldDev, name);
  ::symlink("/proc/self/fd", "/dev/fd");
  ::symlink("/proc/self/fd/0", "/dev/stdin");
  ::symlink("/proc/self/fd/1", "/dev/stdout");
  ::symlink("/proc/self/fd/2", "/dev/stderr");
  if (exists("/dev/pts/ptmx")) ::symlink("pts/ptmx", "/dev/ptmx");
  if (::umount2(oldDev.c_str(), MNT_DETACH) != 0) throwErrno("detach old /dev");
}

std::string parentOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Where overlays are not to be had: a tmpfs over the directory with each of
// its entries bound (or, for links, copied) back in.
void rebuildDirectory(const std::string& directory, const std::string& layer) {
  const std::string keep = layer + "/keep";
  makeDirectory(keep);
  bindMount(directory, keep);
  mountTmpfs(directory);
  DIR* entries = ::opendir(keep.c_str());
  if (!entries) throwErrno("read " + directory);
  while (const dirent* entry = ::readdir(entries)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string from = keep + "/" + name, to = directory + "/" + name;
    struct stat info;
    if (::lstat(from.c_str(), &info) != 0) continue;
    if (S_ISLNK(info.st_mode)) {
      char target[4096];
      const ssize_t length = ::readlink(from.c_str(), target, sizeof target - 1);
      if (length >= 0) ::symlink(std::string(target, static_cast<std::size_t>(length)).c_str(), to.c_str());
      continue;
    }
    if (S_ISDIR(info.st_mode)) {
      makeDirectory(to);
    } else {
      const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      if (fd < 0) continue;
      ::close(fd);
    }
    bindMount(from, to);
  }
  ::closedir(entries);
  if (::umount2(keep.c_str(), MNT_DETACH) != 0) throwErrno("detach " + keep);
}

// A fresh directory in the staging tmpfs for one overlay's layers.
std::string newLayer() {
  static unsigned count = 0;
  const std::string layer = std::string(kStage) + "/overlay" + std::to_string(count++);
  makeDirectory(layer);
  return layer;
}

// An overlay on the existing directory whose upper layer lives in the staging
// tmpfs; false with errno where overlays are not to be had (not in this user
// namespace, or stacked as deep as the kernel allows).
bool mountOverlay(const std::string& directory, const std::string& layer) {
  makeDirectory(layer + "/upper");
  makeDirectory(layer + "/work");
  const std::string options = "lowerdir=" + directory + ",upperdir=" + layer + "/upper,workdir=" + layer + "/work";
  return ::mount("cvsim", directory.c_str(), "overlay", 0, options.c_str()) == 0;
}

// Makes the existing directory writable privately, at least for new entries
// (the sim only ever adds directories of its own there).
void overlayDirectory(const std::string& directory) {
  const std::string layer = newLayer();
  if (!mountOverlay(directory, layer)) rebuildDirectory(directory, layer);
}

// Processes write anywhere in "/tmp", into the machine's directories there
// too, so it takes an overlay: a tmpfs with the entries bound back would let
// those writes reach the machine.
void privateTmp() {
  if (!mountOverlay("/tmp", newLayer()))
    throwErrno("no private /tmp: overlays are not available here, and /tmp would be shared with the machine");
}

// A working directory below a path that has just got a mount of its own
// still is the machine's directory; entered again by path, it is the
// sandbox's.
void reenterWorkingDirectory() {
  char path[PATH_MAX];
  if (!::getcwd(path, sizeof path)) throwErrno("working directory");
  if (::chdir(path) != 0) throwErrno(std::string("enter the working directory ") + path + " again");
}

void makeDirectories(const std::string& path) {
  if (isDirectory(path)) return;
  makeDirectories(parentOf(path));
  makeDirectory(path);
}

// A private, empty tmpfs at `path`; when `path` does not exist its nearest
// existing parent gets an overlay first, so the directory is made privately.
void provideDirectory(const std::string& path) {
  if (!isDirectory(path)) {
    std::string parent = parentOf(path);
    while (!isDirectory(parent)) parent = parentOf(parent);
    overlayDirectory(parent);
    makeDirectories(path);
  }
  mountTmpfs(path);
}

void finishStaging() {
  if (::umount2(kStage, MNT_DETACH) != 0) throwErrno("detach staging");
  ::rmdir(kStage);
}

}  // namespace

void enterSandbox(const SandboxOptions& options) {
  if (gEntered.exchange(true)) throw std::logic_error("enterSandbox called twice");
  unshareNamespaces();
  prepareDriverRoot();
  privateDev();
  provideDirectory("/var/local/corvane");
  makeDirectory("/var/local/corvane/cv-maleno");
  provideDirectory("/etc/corvane");
  // Mirrored DMA buffers get their backing files in "/tmp": the machine's
  // files stay visible, what the process writes there stays private.
  privateTmp();
  finishStaging();
  reenterWorkingDirectory();
  makeDirectory(tree::kDriverRoot);
  makeDirectory(tree::kSimRoot);
  makeDirectory(tree::kPxiDirectory);
  tree::writeFile(kMarker, "1\n", 2);
  for (const BoardConfig& board : options.boards) registry::addBoard(board, HotPlugOrder::treeFirst);
}

bool insideSandbox() { return ::access(kMarker, F_OK) == 0; }

int outsideMountNamespace() { return gOutsideNamespace.load(); }

}  // namespace cvsim
