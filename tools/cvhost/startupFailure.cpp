/*
 * Looks for the cause of a failed start by trying things out: it loads the required library, then
 * inspects the configuration directory and file. Both probes answer an empty string when they find
 * nothing, and startupFailureCause runs the second only if the first did so. At most one cause is
 * therefore reported.
 */
#include "startupFailure.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace cvhost {
namespace {

// The library the plugin cannot start without (the PXI one is optional).
constexpr const char* kRequiredLibrary = "libcvtrevoapi.so.1";
// Where the plugin keeps its alias configuration.
constexpr const char* kConfigurationDirectory = "/var/local/corvane/cv-maleno";
constexpr const char* kConfigurationFile = "/var/local/corvane/cv-maleno/cvmalenoostra.config";

std::string missingLibrary() {
  void* handle = dlopen(kRequiredLibrary, RTLD_NOW | RTLD_LOCAL);
  if (handle) {
    dlclose(handle);
    return "";
  }
  const char* reason = dlerror();
  return std::string("the library ") + kRequiredLibrary + " cannot be loaded (" + (reason ? reason : "") +
         "); run under cvsim run, which puts the stand-ins on LD_LIBRARY_PATH";
}

std::string configurationProblem() {
  struct stat info {};
  // Comes before the file, because a missing file counts as no problem below while a missing
  // directory does.
  if (stat(kConfigurationDirectory, &info) != 0 || !S_ISDIR(info.st_mode))
    return std::string("the configuration directory ") + kConfigurationDirectory + " is missing";
  const int fd = open(kConfigurationFile, O_RDONLY | O_CLOEXEC);
  if (fd < 0 && errno != ENOENT)
    return std::string("the configuration file ") + kConfigurationFile + " cannot be read: " + std::strerror(errno);
  if (fd >= 0) {
    char byte;
    const bool unreadable = read(fd, &byte, 1) < 0;
    // Saved at once, since close may overwrite errno.
    const int error = errno;
    close(fd);
    if (unreadable)
      return std::string("the configuration file ") + kConfigurationFile + " cannot be read: " + std::strerror(error);
    // An empty file ends here too: read then gives 0, which is not negative.
    return std::string("the configuration file ") + kConfigurationFile + " may be damaged";
  }
  return "";
}

}  // namespace

std::string startupFailureCause() {
  std::string cause = missingLibrary();
  if (cause.empty()) cause = configurationProblem();
  return cause;
}

}  // namespace cvhost
