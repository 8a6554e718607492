/*
 * Maps operating-system error numbers to platform codes through a table built at compile time and
 * indexed directly by the number. The table is first filled with the general fault code and then
 * overwritten by the specific rows, so a lookup needs just a range check. The status setter passes
 * on its caller's file and line, so the report points at the failing call and not at this code.
 */
#include "cvbremo/protons/devices/errnoStatus.h"

#include <array>
#include <cerrno>

#include "errors/statusCodes.h"

namespace nCVMALENOOSTRAU_24_0::nCVBREMO000 {

namespace {

using namespace nCVBREMOS100;

// One slot for each number from 0 to 130.
constexpr int kTableSize = 131;

struct ErrnoRow {
  int errnoValue;
  int32_t code;
};

// Every number not listed here is an operating-system fault.
constexpr ErrnoRow kSpecificRows[] = {
    {0, 0},
    {EPERM, cvbremoerr_accessDenied},
    {ENOENT, cvbremoerr_resourceNotFound},
    {ESRCH, cvbremoerr_resourceNotFound},
    {EINTR, cvbremoerr_interrupted},
    {EIO, cvbremoerr_ioFault},
    {ENXIO, cvbremoerr_resourceNotFound},
    {EBADF, cvbremoerr_resourceNotFound},
    {ENOMEM, cvbremoerr_memoryFull},
    {EACCES, cvbremoerr_accessDenied},
    {EBUSY, cvbremoerr_busy},
    {EEXIST, cvbremoerr_objectNameCollision},
    {ENODEV, cvbremoerr_resourceNotFound},
    {EINVAL, cvbremoerr_invalidParameter},
    {ENFILE, cvbremoerr_memoryFull},
    {EMFILE, cvbremoerr_memoryFull},
    {ENOTTY, cvbremoerr_unknownNotification},
    {ENOSPC, cvbremoerr_endOfData},
    {EROFS, cvbremoerr_accessDenied},
    {EPIPE, cvbremoerr_ioFault},
    {EDEADLK, cvbremoerr_deadlock},
    {ENOLCK, cvbremoerr_deadlock},
    {EIDRM, cvbremoerr_identifierRemoved},
    {EBADMSG, cvbremoerr_ioFault},
    {EOVERFLOW, cvbremoerr_endOfData},
    {EOPNOTSUPP, cvbremoerr_unknownNotification},
    {EADDRINUSE, cvbremoerr_objectNameCollision},
    {ECONNABORTED, cvbremoerr_connectionAborted},
    {ECONNRESET, cvbremoerr_interrupted},
    {ENOBUFS, cvbremoerr_bufferTooSmall},
    {ETIMEDOUT, cvbremoerr_operationTimedOut},
    {EALREADY, cvbremoerr_alreadyInProgress},
    {EINPROGRESS, cvbremoerr_alreadyInProgress},
    {EOWNERDEAD, cvbremoerr_ownerDied},
};

// Runs during compilation because kErrnoTable is constexpr, so a row with a number beyond the
// table stops the build. If two rows shared a number, the later one would win. EAGAIN, 11 on
// Linux, has no row and keeps cvbremoerr_osFault.
constexpr std::array<int32_t, kTableSize> makeTable() {
  std::array<int32_t, kTableSize> table{};
  for (auto& code : table) code = cvbremoerr_osFault;
  for (const auto& row : kSpecificRows) table[row.errnoValue] = row.code;
  return table;
}

constexpr std::array<int32_t, kTableSize> kErrnoTable = makeTable();

static_assert(EOWNERDEAD == kTableSize - 1, "the table ends at the last Linux errno it names");

}  // namespace

int32_t statusCodeFromErrno(int errnoValue) {
  // Must come before the lookup, which has no bounds check of its own: 130 reads the last slot,
  // while 131 and -1 return here.
  if (errnoValue < 0 || errnoValue >= kTableSize) return cvbremoerr_osFault;
  return kErrnoTable[errnoValue];
}

void setErrnoStatus(nCVBREMOS100::tStatus& status, int errnoValue, const char* file, uint32_t line) {
  status.setCode(statusCodeFromErrno(errnoValue), kPlatformComponent, file, line);
}

}  // namespace nCVMALENOOSTRAU_24_0::nCVBREMO000
