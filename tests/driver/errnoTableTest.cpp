/*
 * Checks the translation of Linux errno values into the library's negative status codes. One
 * parameterized test compares statusCodeFromErrno with a literal code for each row of two lists:
 * the values with a specific code, and samples that must give the shared code -52008. A separate
 * sweep counts the specific values, so a row added to or lost from the table shows up even if no
 * list names it. The last test goes through setErrnoStatus, which also records component, file and
 * line in the status.
 */
#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

#include "cvbremo/protons/devices/errnoStatus.h"

namespace {

using nCVMALENOOSTRAU_24_0::nCVBREMO000::setErrnoStatus;
using nCVMALENOOSTRAU_24_0::nCVBREMO000::statusCodeFromErrno;

struct ErrnoCase {
  int errnoValue;
  int32_t code;
};

class ErrnoTable : public testing::TestWithParam<ErrnoCase> {};

TEST_P(ErrnoTable, MapsToItsCode) { EXPECT_EQ(statusCodeFromErrno(GetParam().errnoValue), GetParam().code); }

// Every row that is not an operating-system fault, and the edges of the table.
INSTANTIATE_TEST_SUITE_P(SpecificRows, ErrnoTable,
                         testing::Values(ErrnoCase{0, 0}, ErrnoCase{EPERM, -52026}, ErrnoCase{ENOENT, -52006},
                                         ErrnoCase{ESRCH, -52006}, ErrnoCase{EINTR, -52025}, ErrnoCase{EIO, -52024},
                                         ErrnoCase{ENXIO, -52006}, ErrnoCase{EBADF, -52006},
                                         ErrnoCase{ENOMEM, -52000}, ErrnoCase{EACCES, -52026},
                                         ErrnoCase{EBUSY, -52031}, ErrnoCase{EEXIST, -52013},
                                         ErrnoCase{ENODEV, -52006}, ErrnoCase{EINVAL, -52005},
                                         ErrnoCase{ENFILE, -52000}, ErrnoCase{EMFILE, -52000},
                                         ErrnoCase{ENOTTY, -52002}, ErrnoCase{ENOSPC, -52012},
                                         ErrnoCase{EROFS, -52026}, ErrnoCase{EPIPE, -52024},
                                         ErrnoCase{EDEADLK, -52015}, ErrnoCase{ENOLCK, -52015},
                                         ErrnoCase{EIDRM, -52020}, ErrnoCase{EBADMSG, -52024},
                                         ErrnoCase{EOVERFLOW, -52012}, ErrnoCase{EOPNOTSUPP, -52002},
                                         ErrnoCase{EADDRINUSE, -52013}, ErrnoCase{ECONNABORTED, -52023},
                                         ErrnoCase{ECONNRESET, -52025}, ErrnoCase{ENOBUFS, -52019},
                                         ErrnoCase{ETIMEDOUT, -52007}, ErrnoCase{EALREADY, -52011},
                                         ErrnoCase{EINPROGRESS, -52011}, ErrnoCase{EOWNERDEAD, -52014}));

// -52008 is the fallback. Besides named errnos the rows take 41 and 58, which are gaps in Linux's
// generic numbering, 131, the first value past the sweep below, and 4096 and -1, which lie far
// outside it.
INSTANTIATE_TEST_SUITE_P(FaultRows, ErrnoTable,
                         testing::Values(ErrnoCase{E2BIG, -52008}, ErrnoCase{EAGAIN, -52008},
                                         ErrnoCase{EFAULT, -52008}, ErrnoCase{ENOSYS, -52008},
                                         ErrnoCase{41, -52008}, ErrnoCase{58, -52008},
                                         ErrnoCase{ECONNREFUSED, -52008}, ErrnoCase{EKEYREJECTED, -52008},
                                         ErrnoCase{131, -52008}, ErrnoCase{4096, -52008}, ErrnoCase{-1, -52008}));

// Counts 0 as specific too, because it maps to 0 and not to -52008; the total matches the 34 rows
// of SpecificRows. The sweep ends at 130, which is EOWNERDEAD on Linux and the highest errno in
// that list. A new specific mapping needs both a row there and a new total here.
TEST(ErrnoTableCount, HasThirtyFourSpecificRowsAmongTheFirst131) {
  int specific = 0;
  for (int value = 0; value <= 130; ++value) {
    if (statusCodeFromErrno(value) != -52008) ++specific;
  }
  EXPECT_EQ(specific, 34);
}

TEST(ErrnoStatus, SetsTheMappedCodeWithComponentAndLocation) {
  nCVBREMOS100::tStatus status;
  setErrnoStatus(status, ETIMEDOUT, "here.cpp", 12);
  EXPECT_EQ(status.code, -52007);
  EXPECT_STREQ(status.component, "cvmalenoo");
  EXPECT_STREQ(status.file, "here.cpp");
  EXPECT_EQ(status.line, 12u);
}

}  // namespace
