/*
 * Builds the two located exceptions for file trouble and throws them through raise(), so neither
 * function comes back to its caller.
 */
#include "cvjsonconfig/fileFailure.h"

#include "errors/exception.h"
#include "errors/statusCodes.h"

namespace cvjsonconfig {

void throwFileFault(const char* comment, int errorNumber) {
  cverr::LocatedThrow(nCVBREMOS100::cvbremoerr_endOfData,
                      CVERR_SITE("cvmalenoostrau", "nCVBREMOS100::tStatus::kEndOfData"))
      .errnoCause(errorNumber)
      .comment(comment)
      .raise();
}

void throwOpenFailure(const std::string& path, int errorNumber) {
  cverr::LocatedThrow failure(nCVBREMOS100::cvbremoerr_resourceNotFound,
                              CVERR_SITE("cvmalenoostrau", "nCVBREMOS100::tStatus::kResourceNotFound"));
  // Zero, the default argument, means no errno is known, and the failure then names just the path.
  if (errorNumber != 0) failure.errnoCause(errorNumber);
  failure.comment("Failed to open file").usage(cverr::kUsageTypeFilePath, path).raise();
}

}  // namespace cvjsonconfig
