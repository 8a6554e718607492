#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <random>

#include "cvdorn/userDirectories.h"

namespace cvdorn {
namespace {

constexpr int kAttempts = 100;
constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool isFree(const std::string& path) {
  struct stat properties {};
  return lstat(path.c_str(), &properties) != 0 && errno == ENOENT;
}

}  // namespace

// Made here in the C library's form (P_tmpdir "/file" and six letters): the
// library's own generator draws a link-time warning into every program.
std::string temporaryFileName(cverr::Status& status) {
  if (status.isFail()) {
    return {};
  }
  std::random_device source;
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string name = std::string(P_tmpdir) + "/file";
    for (int i = 0; i < 6; ++i) {
      name += kLetters[pick(source)];
    }
    if (isFree(name)) {
      return name;
    }
  }
  status.setCodeWithLocation(-52013, CVERR_SITE("cvdorn", "cvbremoerr_objectNameCollision"));
  return {};
}

}  // namespace cvdorn
