// The private world a process with simulated boards lives in: its own mount
// namespace with the driver's tree, "/dev/cv" and the fixed directories, none
// of which is visible to or left on the machine.
#pragma once

#include <string>
#include <vector>

#include "cvsim/boardConfig.h"

namespace cvsim {

struct SandboxOptions {
  std::vector<BoardConfig> boards = defaultBoards(2);
};

// Enters the sandbox and writes the boards. Call first thing in main, before
// any thread exists (unshare refuses a threaded process). Throws
// std::system_error when a step fails. A second call in one process throws.
void enterSandbox(const SandboxOptions& options = {});

// True once enterSandbox succeeded in this process or an ancestor.
bool insideSandbox();

// A descriptor of the mount namespace this process had before enterSandbox
// (-1 when it entered none). A forked child may setns to it to look at the
// machine as it is outside.
int outsideMountNamespace();

// Where the stand-in libraries are: the directory with the full set, and the
// directory of one variant (see sim/README.md for the variant names).
std::string standinDirectory();
std::string standinVariantDirectory(const std::string& variant);
// The path of libcvsim.so itself (for LD_PRELOAD of child processes).
std::string simLibraryPath();
// The cvsim launcher next to the library.
std::string launcherPath();

// Makes sure the dynamic loader of this process searches the stand-in
// directory: when LD_LIBRARY_PATH names no stand-in directory yet, prepends
// the full set and re-executes the program with the same arguments (the
// loader reads the variable only at start). Call before anything else.
void ensureStandinLibraryPath(int argc, char** argv);

}  // namespace cvsim
