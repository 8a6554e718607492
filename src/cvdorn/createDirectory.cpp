/*
 * Makes one directory level and sorts a refusal into already there, parent missing or another
 * fault.
 */
#include <sys/stat.h>

#include <cerrno>

#include "cvdorn/directoryCreation.h"
#include "cvdorn/dornReport.h"

namespace cvdorn {

// True means the path already existed, as a directory or with stat unable to tell; false means it
// was just made or the call failed, and status tells which.
bool createDirectory(const std::string& path, cverr::Status& status) {
  if (status.isFail()) {
    return false;
  }
  if (mkdir(path.c_str(), 0700) == 0) {
    return false;
  }
  // Saved first, since stat may change errno.
  const int error = errno;
  if (error == EEXIST) {
    struct stat properties {};
    // When the existence test itself fails there is nothing to tell.
    if (stat(path.c_str(), &properties) != 0 || S_ISDIR(properties.st_mode)) {
      return true;
    }
    reportErrno(status, -52013, CVERR_SITE("cvdorn", "cvbremoerr_objectNameCollision"), error,
                {{"desc", "path exist but not a dir"}, {"path", path.c_str()}});
    return false;
  }
  if (error == ENOENT) {
    reportErrno(status, -52006, CVERR_SITE("cvdorn", "nCVBREMOS100::tStatus::kResourceNotFound"), error,
                {{"desc", "parent not found"}});
    return false;
  }
  reportErrno(status, -52008, CVERR_SITE("cvdorn", "cvbremoerr_osFault"), error,
              {{"desc", "mkdir failed"}, {"path", path.c_str()}});
  return false;
}

}  // namespace cvdorn
