/*
 * Builds and raises the two token-related failures of the in-memory configuration, attaching the
 * token to the report so that the reader can tell which board was meant. ConfigurationData calls
 * these when a lookup or removal misses and when an add collides.
 */
#include "cvjsonconfig/configErrors.h"

#include "errors/exception.h"
#include "errors/statusCodes.h"

namespace cvjsonconfig {

void throwDeviceEntryNotFound(const std::string& token) {
  cverr::LocatedThrow(nCVBREMOS100::cvtavoerr_deviceEntryNotFound,
                      CVERR_SITE("cvmalenoostrau", "cvtavo::kErrorDeviceEntryNotFound"))
      .usage(cverr::kUsageTypeToken, token)
      .raise();
}

void throwEntryNameCollision(const std::string& token) {
  cverr::LocatedThrow(nCVBREMOS100::cvbremoerr_objectNameCollision,
                      CVERR_SITE("cvmalenoostrau", "cvbremoerr_objectNameCollision"))
      .usage(cverr::kUsageTypeToken, token)
      .raise();
}

}  // namespace cvjsonconfig
