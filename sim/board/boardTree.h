// Writing and removing a board's files: its tree under "/proc/driver/cv/" and
// its nodes in "/dev/cv". Only ever called inside the sandbox.
#pragma once

#include <string>

#include "cvsim/boardConfig.h"

namespace cvsim::tree {

inline constexpr const char* kDriverRoot = "/proc/driver/cv";
inline constexpr const char* kNodeDirectory = "/dev/cv";
// The sim's own files inside the sandbox (never read by the library).
inline constexpr const char* kSimRoot = "/proc/driver/cvsim";
inline constexpr const char* kPxiDirectory = "/proc/driver/cvsim/pxi";
// Replaced (a new inode) after every change of a board's tree or PXI record,
// so readers in any process of the sandbox know when to read the tree again.
inline constexpr const char* kTreeStamp = "/proc/driver/cvsim/treeStamp";

// The device directory appears at once, complete (built under a hidden name
// and renamed into place).
void writeTree(const BoardConfig& board);
void removeTree(const std::string& name);
// Creates "/dev/cv" when missing, then one plain file per interface.
void createNodes(const BoardConfig& board);
void removeNodes(const BoardConfig& board);

void writeFile(const std::string& path, const void* data, std::size_t size);
void writeProperty(const std::string& board, const char* group, const std::string& name, const PropertyBytes& value);
void removeProperty(const std::string& board, const char* group, const std::string& name);

}  // namespace cvsim::tree
