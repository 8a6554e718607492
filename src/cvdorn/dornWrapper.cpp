/*
 * Answers the system's directories, two as fixed paths and the rest through the functions of
 * userDirectories.h.
 */
#include "cvdorn/dornWrapper.h"

#include "cvdorn/userDirectories.h"
#include "errors/exception.h"

namespace cvdorn {
namespace {

constexpr const char* kShareDirFile = "/etc/corvane/share/share.dir";

}  // namespace

std::string DornWrapper::getRunStateDirectory() {
  return "/var/run";
}

std::string DornWrapper::getLocalStateDirectory() {
  return "/var/local/corvane";
}

std::string DornWrapper::getSharedDirectory() {
  return sharedDirectoryFrom(kShareDirFile);
}

std::string DornWrapper::getSharedDirectorySecondEntry() {
  return sharedDirectoryFrom(kShareDirFile);
}

std::string DornWrapper::getTemporaryDirectory() {
  return temporaryDirectory();
}

std::string DornWrapper::getConfigurationDirectory(bool create) {
  // The status is local and gone on return, so a failure can reach the caller only as an exception
  // thrown by it, not as a code to check.
  cverr::ThrowingStatus status;
  return configurationDirectory(create, status);
}

std::string DornWrapper::getTemporaryFileName() {
  cverr::ThrowingStatus status;
  return temporaryFileName(status);
}

}  // namespace cvdorn
