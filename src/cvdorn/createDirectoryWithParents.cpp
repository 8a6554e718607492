#include <vector>

#include "cvdorn/directoryCreation.h"

namespace cvdorn {

// Walks up while the parent is missing, then creates the levels back down.
bool createDirectoryWithParents(const std::string& path, cverr::Status& status) {
  if (status.isFail()) {
    return false;
  }
  std::vector<size_t> cuts;  // from the longest to the shortest
  std::string attempt = path;
  cverr::Status attemptStatus;
  bool allExisted = createDirectory(attempt, attemptStatus);
  while (attemptStatus.code == -52006) {
    const size_t slash = attempt.rfind('/');
    if (slash == std::string::npos) {
      break;
    }
    cuts.push_back(slash);
    attempt.resize(slash);
    attemptStatus = cverr::Status();
    allExisted = createDirectory(attempt, attemptStatus);
  }
  for (size_t i = cuts.size(); i > 0 && attemptStatus.isNotFatal(); --i) {
    const size_t end = i == 1 ? path.size() : cuts[i - 2];
    allExisted = createDirectory(path.substr(0, end), attemptStatus) && allExisted;
  }
  if (attemptStatus.isFail()) {
    status.merge(attemptStatus);
    return false;
  }
  return allExisted;
}

}  // namespace cvdorn
