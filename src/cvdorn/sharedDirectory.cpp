/*
 * Takes the shared directory from a file's trimmed content, and falls back to the built-in path
 * when reading fails or, as with "/", trimming leaves nothing.
 */
#include "cvdorn/readFileBytes.h"
#include "cvdorn/trimPath.h"
#include "cvdorn/userDirectories.h"

namespace cvdorn {

std::string sharedDirectoryFrom(const char* shareDirFile) {
  cverr::Status status;
  const std::vector<char> content = readFileBytes(shareDirFile, status);
  // After a failed read the vector is empty and holds no terminated text for trimPath.
  std::string directory = status.isFail() ? std::string() : trimPath(content.data());
  return directory.empty() ? "/usr/local/corvane/share" : directory;
}

}  // namespace cvdorn
