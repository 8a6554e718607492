/*
 * Turns a board description into files and keeps three things in step: the board's property tree,
 * its one-line PXI record and the stamp that tells readers to look again. A new tree is built in a
 * staging directory and renamed into place, while single properties are changed where they lie.
 * Each change ends by replacing the stamp, so a reader that sees the new stamp finds the change
 * already made. Failures to create, write or rename into place are thrown as std::system_error
 * with the errno of the call.
 */
#include "board/boardTree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <optional>
#include <system_error>

#include "interpose/realFunctions.h"

namespace cvsim::tree {
namespace fs = std::filesystem;

namespace {

[[noreturn]] void throwErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// An existing directory is fine, so the shared roots can be asked for with each board. Only the
// last level is made; the parent must exist.
void makeDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) throwErrno("mkdir " + path);
}

void writeInterface(const std::string& root, const BoardConfig& board, const char* interfaceClass) {
  const std::string directory = root + "/deviceInterfaces/" + board.interfaceDirectoryName(interfaceClass);
  makeDirectory(directory);
  std::string path = board.nodePath(interfaceClass);
  // Comparing as std::string compares the text, not the pointers. The override changes only what
  // the file says: createNodes still puts the node at nodePath.
  if (interfaceClass == std::string(kProductClass) && board.interfacePathText) path = *board.interfacePathText;
  writeFile(directory + "/interfacePath", path.data(), path.size());
}

void writeGroup(const std::string& directory, const std::map<std::string, PropertyBytes>& properties) {
  makeDirectory(directory);
  for (const auto& [name, value] : properties) writeFile(directory + "/" + name, value.data(), value.size());
}

constexpr const char* kBusAddress[] = {"pciBusNumber", "pciDeviceNumber", "pciFunctionNumber"};

// The inverse of numberProperty; a value of any other length than four bytes is no number. The top
// byte is widened first, because shifting 0x80 or more by 24 would reach the sign bit of an int.
std::optional<std::uint32_t> numberOf(const PropertyBytes& bytes) {
  if (bytes.size() != 4) return std::nullopt;
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t(bytes[3]) << 24;
}

// " <bus> <device> <function>", or nothing unless all three are numbers.
template <typename Lookup>
std::string busAddressText(Lookup property) {
  std::string text;
  for (const char* name : kBusAddress) {
    const std::optional<std::uint32_t> value = property(name);
    if (!value) return {};
    text += " " + std::to_string(*value);
  }
  return text;
}

std::string pxiPath(const std::string& name) { return std::string(kPxiDirectory) + "/" + name; }

// The PXI record: "<chassis> <slot> <slot attribute>[ <bus> <device> <function>]",
// the bus address copied from the tree so the chassis query reads one file a board.
void writePxiRecord(const std::string& name, const PxiLocation& pxi, const std::string& busAddress) {
  // The bus address brings its own leading space. Chassis 1, slot 2, attribute 0 on bus 3 gives "1
  // 2 0 3 0 0", or "1 2 0" when the address is empty.
  const std::string line = std::to_string(pxi.chassis) + " " + std::to_string(pxi.slot) + " " +
                           std::to_string(pxi.slotAttribute) + busAddress + "\n";
  writeFile(pxiPath(name), line.data(), line.size());
}

void writePxi(const BoardConfig& board) {
  // A board outside a chassis has no record, so one left under the same name is removed.
  if (!board.pxi) {
    ::unlink(pxiPath(board.name).c_str());
    return;
  }
  writePxiRecord(board.name, *board.pxi, busAddressText([&](const char* name) -> std::optional<std::uint32_t> {
                   const auto found = board.busProperties.find(name);
                   return found == board.busProperties.end() ? std::nullopt : numberOf(found->second);
                 }));
}

std::optional<std::uint32_t> treeNumber(const std::string& path) {
  const int fd = real::open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  // One byte more than a number needs: a longer file then yields five bytes and numberOf rejects
  // it, instead of its first four passing for a value. A failed read leaves no bytes and is
  // rejected too.
  PropertyBytes bytes(5);
  const ssize_t got = real::read(fd, bytes.data(), bytes.size());
  real::close(fd);
  bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return numberOf(bytes);
}

// A bus property changed: the PXI record, if any, takes the tree's address again.
void refreshPxiAddress(const std::string& board, const char* group, const std::string& property) {
  if (std::string(group) != "busProperties" ||
      std::find(std::begin(kBusAddress), std::end(kBusAddress), property) == std::end(kBusAddress))
    return;
  PxiLocation pxi;
  char text[128] = {};
  // The chassis and slot are known here only from the record itself. Without a record the board is
  // outside a chassis and there is nothing to update.
  const int fd = real::open(pxiPath(board).c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return;
  // The last byte stays zero, so sscanf always finds an end.
  const ssize_t got = real::read(fd, text, sizeof text - 1);
  real::close(fd);
  if (got <= 0 || std::sscanf(text, "%u %u %u", &pxi.chassis, &pxi.slot, &pxi.slotAttribute) != 3) return;
  const std::string bus = std::string(kDriverRoot) + "/" + board + "/busProperties/";
  writePxiRecord(board, pxi, busAddressText([&](const char* name) { return treeNumber(bus + name); }));
}

void createNode(const std::string& path) {
  // Without O_TRUNC or O_EXCL, a node that already exists is accepted and left as it is.
  const int fd = real::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) throwErrno("create " + path);
  real::close(fd);
}

void noteTreeChanged() {
  // The new stamp is created while the old one still exists, so the two cannot share an inode
  // number. The rename then swaps them in one step, and readers never find the stamp missing.
  const std::string fresh = std::string(kTreeStamp) + ".new";
  writeFile(fresh, "", 0);
  if (::rename(fresh.c_str(), kTreeStamp) != 0) throwErrno("rename " + fresh);
}

}  // namespace

void writeFile(const std::string& path, const void* data, std::size_t size) {
  const int fd = real::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throwErrno("create " + path);
  const auto* bytes = static_cast<const char*>(data);
  // A write may take only part of the data, so the loop goes on from where it stopped. Size 0
  // skips it and leaves an empty file, as the stamp needs.
  while (size > 0) {
    const ssize_t written = real::write(fd, bytes, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      // Closing may overwrite errno, which throwErrno reads for the exception.
      const int saved = errno;
      real::close(fd);
      errno = saved;
      throwErrno("write " + path);
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  real::close(fd);
}

void writeTree(const BoardConfig& board) {
  makeDirectory(kDriverRoot);
  makeDirectory(kSimRoot);
  makeDirectory(kPxiDirectory);
  // The record is written before the rename, so it is there by the time the board's directory
  // appears.
  writePxi(board);
  const std::string staging = std::string(kDriverRoot) + "/." + board.name + ".new";
  // Clears what an earlier attempt that threw may have left behind; its files would otherwise end
  // up in the new tree.
  fs::remove_all(staging);
  makeDirectory(staging);
  makeDirectory(staging + "/deviceInterfaces");
  writeInterface(staging, board, kProductClass);
  if (board.routingInterface) writeInterface(staging, board, kRoutingClass);
  writeGroup(staging + "/busProperties", board.busProperties);
  writeGroup(staging + "/deviceProperties", board.deviceProperties);
  // A rename cannot replace a directory that has entries, so an earlier tree of the same name must
  // be removed first.
  if (::rename(staging.c_str(), board.deviceDirectory().c_str()) != 0) throwErrno("rename " + staging);
  noteTreeChanged();
}

void removeTree(const std::string& name) {
  const std::string directory = std::string(kDriverRoot) + "/" + name;
  const std::string gone = std::string(kDriverRoot) + "/." + name + ".gone";
  // The board vanishes under its name in one step, before the slower deletion of its files. If
  // there is no such directory, the record and stamp are still dealt with.
  if (::rename(directory.c_str(), gone.c_str()) == 0) fs::remove_all(gone);
  ::unlink((std::string(kPxiDirectory) + "/" + name).c_str());
  noteTreeChanged();
}

void createNodes(const BoardConfig& board) {
  makeDirectory(kNodeDirectory);
  createNode(board.nodePath(kProductClass));
  if (board.routingInterface) createNode(board.nodePath(kRoutingClass));
}

// Both nodes are tried whatever routingInterface says; a missing one is ignored.
void removeNodes(const BoardConfig& board) {
  ::unlink(board.nodePath(kProductClass).c_str());
  ::unlink(board.nodePath(kRoutingClass).c_str());
}

void writeProperty(const std::string& board, const char* group, const std::string& name, const PropertyBytes& value) {
  writeFile(std::string(kDriverRoot) + "/" + board + "/" + group + "/" + name, value.data(), value.size());
  // Must follow the write, because the address is read back from the tree. Setting pciBusNumber to
  // 7 turns the record "1 2 0 3 0 0" into "1 2 0 7 0 0".
  refreshPxiAddress(board, group, name);
  noteTreeChanged();
}

void removeProperty(const std::string& board, const char* group, const std::string& name) {
  ::unlink((std::string(kDriverRoot) + "/" + board + "/" + group + "/" + name).c_str());
  // With one of the three address files gone, the record loses the whole address: "1 2 0 3 0 0"
  // becomes "1 2 0".
  refreshPxiAddress(board, group, name);
  noteTreeChanged();
}

}  // namespace cvsim::tree
