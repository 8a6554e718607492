/*
 * Finds the user's configuration directory from XDG_CONFIG_HOME, else as .config under HOME or the
 * home in the password database, and separately the directory for temporary files. An empty
 * variable counts as unset.
 */
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "cvdorn/directoryCreation.h"
#include "cvdorn/dornReport.h"
#include "cvdorn/trimPath.h"
#include "cvdorn/userDirectories.h"

namespace cvdorn {
namespace {

const char* nonEmptyVariable(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

std::string homeFromPasswordDatabase(cverr::Status& status) {
  passwd entry{};
  passwd* found = nullptr;
  char buffer[1024];
  const int error = getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found);
  if (error != 0 || !found) {
    // getpwuid_r returns its error instead of setting errno; 0 with no entry means the user was
    // not found, reported as ENOENT.
    reportErrno(status, -52006, CVERR_SITE("cvdorn", "nCVBREMOS100::tStatus::kResourceNotFound"),
                error != 0 ? error : ENOENT, {{"desc", "getpwuid_r failed"}});
    return {};
  }
  // pw_dir points into the local buffer, so it is copied into the returned string.
  return found->pw_dir ? found->pw_dir : "";
}

}  // namespace

std::string configurationDirectory(bool create, cverr::Status& status) {
  if (status.isFail()) {
    return {};
  }
  if (const char* configHome = nonEmptyVariable("XDG_CONFIG_HOME")) {
    std::string directory = trimPath(configHome);
    if (create) {
      createDirectoryWithParents(directory, status);
    }
    // The path comes back even when creating it failed; callers have to look at status.
    return directory;
  }
  std::string home;
  if (const char* homeVariable = nonEmptyVariable("HOME")) {
    home = homeVariable;
  } else {
    home = homeFromPasswordDatabase(status);
    if (status.isFail()) {
      return {};
    }
  }
  std::string directory = trimPath(home) + "/.config";
  if (create) {
    // Makes just the last level: a home that does not exist is an error here.
    createDirectory(directory, status);
  }
  return directory;
}

std::string temporaryDirectory() {
  const char* directory = nonEmptyVariable("TMPDIR");
  return directory ? directory : "/tmp";
}

}  // namespace cvdorn
