// Where the sim's files are, found from the location of libcvsim.so itself so
// that nothing depends on the build directory's name.
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "cvsim/sandbox.h"

namespace cvsim {
namespace {

// A file directly under the root gives an empty string, so "/libcvsim.so" still leads to
// "/standins" once the caller appends its part.
std::string directoryOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string standinRoot() { return directoryOf(simLibraryPath()) + "/standins"; }

bool libraryPathNamesStandins() {
  const char* value = ::getenv("LD_LIBRARY_PATH");
  if (!value) return false;
  const std::string root = standinRoot();
  std::string entries = value;
  std::size_t start = 0;
  while (start <= entries.size()) {
    const auto end = entries.find(':', start);
    const std::string entry = entries.substr(start, end == std::string::npos ? std::string::npos : end - start);
    char resolved[PATH_MAX];
    // Resolved because the root normally comes from a resolved path too, so links compare equal;
    // an entry that cannot be resolved is compared as written.
    const std::string canonical = ::realpath(entry.c_str(), resolved) ? resolved : entry;
    // The prefix match accepts the lib directory and the variants alike.
    if (canonical.rfind(root, 0) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::string simLibraryPath() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&simLibraryPath), &info) == 0 || !info.dli_fname) return "libcvsim.so";
  char resolved[PATH_MAX];
  if (::realpath(info.dli_fname, resolved)) return resolved;
  return info.dli_fname;
}

std::string standinDirectory() { return standinRoot() + "/lib"; }

std::string standinVariantDirectory(const std::string& variant) { return standinRoot() + "/variants/" + variant; }

std::string launcherPath() { return directoryOf(simLibraryPath()) + "/cvsim"; }

// The dynamic loader reads LD_LIBRARY_PATH when a program starts, so the new value takes effect
// only by executing the same program again. On success the process starts over from the beginning,
// and anything done before this call is done twice. CVSIM_REEXECUTED survives into the new run and
// prevents an endless loop.
void ensureStandinLibraryPath(int, char** argv) {
  if (libraryPathNamesStandins() || ::getenv("CVSIM_REEXECUTED")) return;
  const char* old = ::getenv("LD_LIBRARY_PATH");
  std::string value = standinDirectory();
  if (old && *old) value += std::string(":") + old;
  ::setenv("LD_LIBRARY_PATH", value.c_str(), 1);
  ::setenv("CVSIM_REEXECUTED", "1", 1);
  ::execv("/proc/self/exe", argv);
  // Still here: go on without the stand-ins rather than fail.
}

}  // namespace cvsim
