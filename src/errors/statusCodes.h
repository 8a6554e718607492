// The platform status codes shared by every subsystem.
#pragma once

#include <cstdint>

namespace nCVBREMOS100 {

enum : int32_t {
  cvbremoerr_memoryFull = -52000,
  cvbremoerr_unknownNotification = -52002,
  cvbremoerr_internalError = -52003,
  cvbremoerr_typeMismatch = -52004,
  cvbremoerr_invalidParameter = -52005,
  cvbremoerr_resourceNotFound = -52006,
  cvbremoerr_operationTimedOut = -52007,
  cvbremoerr_osFault = -52008,
  cvbremoerr_notLoaded = -52010,
  cvbremoerr_alreadyInProgress = -52011,
  cvbremoerr_endOfData = -52012,
  cvbremoerr_objectNameCollision = -52013,
  cvbremoerr_ownerDied = -52014,
  cvbremoerr_deadlock = -52015,
  cvbremoerr_alreadyRunning = -52016,
  cvbremoerr_bufferTooSmall = -52019,
  cvbremoerr_identifierRemoved = -52020,
  cvbremoerr_connectionAborted = -52023,
  cvbremoerr_ioFault = -52024,
  cvbremoerr_interrupted = -52025,
  cvbremoerr_accessDenied = -52026,
  cvbremoerr_busy = -52031,
  cvteskerr_badSelector = -50003,
};

// Codes of the alias configuration file.
enum : int32_t {
  cvtavoerr_deviceEntryNotFound = -1074097793,
  cvtavoerr_softwareTooNewForFile = -1074097794,
  cvtavoerr_fileTooNewForSoftware = -1074097795,
};

}  // namespace nCVBREMOS100
