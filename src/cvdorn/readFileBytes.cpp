/*
 * Reads a whole file with one fread, sized from the open descriptor. A failure is reported into
 * the status and answered with an empty vector, whereas an empty file gives a vector holding just
 * the NUL.
 */
#include "cvdorn/readFileBytes.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "cvdorn/dornReport.h"

namespace cvdorn {
namespace {

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};

void reportShortRead(cverr::Status& status, int errorNumber, uint64_t fileSize, uint64_t bytesRead,
                     const char* path) {
  reportErrno(status, -52008, CVERR_SITE("cvdorn", "cvbremoerr_osFault"), errorNumber,
              {{"desc", "didn't read full content of file"},
               {"fileSize", nullptr, fileSize},
               {"fread_return", nullptr, bytesRead},
               {"filename", path}});
}

}  // namespace

std::vector<char> readFileBytes(const char* path, cverr::Status& status) {
  if (status.isFail()) {
    return {};
  }
  const std::unique_ptr<FILE, FileCloser> file(std::fopen(path, "rbe"));
  if (!file) {
    reportErrno(status, -52006, CVERR_SITE("cvdorn", "nCVBREMOS100::tStatus::kResourceNotFound"), errno,
                {{"desc", "error opening file"}, {"filename", path}});
    return {};
  }
  // The size from the descriptor: seeking to the end of a directory answers nonsense.
  struct stat properties {};
  if (fstat(fileno(file.get()), &properties) != 0) {
    // The size is not known yet, so both counts are reported as 0.
    reportShortRead(status, errno, 0, 0, path);
    return {};
  }
  const auto size = static_cast<uint64_t>(properties.st_size);
  // One byte more than fread fills keeps the closing NUL: a file of 5 bytes gives a vector of 6.
  std::vector<char> content(size + 1, '\0');
  // Reaching the end early does not set errno, so an old value would otherwise be reported for a
  // file that shrank after fstat.
  errno = 0;
  const size_t got = std::fread(content.data(), 1, size, file.get());
  if (got != size) {
    reportShortRead(status, errno, size, got, path);
    return {};
  }
  return content;
}

}  // namespace cvdorn
