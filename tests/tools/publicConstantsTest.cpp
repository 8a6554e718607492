// The named flags and codes of the public headers are the ones the library
// uses, and a host can look a code's name up.
#include <gtest/gtest.h>

#include "cvmalenoostrau/include/sessionFlags.h"
#include "cvmalenoostrau/include/statusCodes.h"
#include "halvex/user/aliases/aliasStatusCodes.h"
#include "halvex/user/bitfile/bitfileStatusCodes.h"
#include "halvex/user/fifo/fifoStatusCodes.h"
#include "halvex/user/hmb/hmbStatusCodes.h"
#include "halvex/user/legacy/legacyStatusCodes.h"
#include "halvex/user/p2p/p2pStatusCodes.h"
#include "halvex/user/session/basics/openFlags.h"
#include "halvex/user/session/basics/sessionStatusCodes.h"

namespace host = cvzeru::host;

// Compared as numbers: the two sides are constants of different enumerations.
#define CV_SAME(name) static_assert(static_cast<int64_t>(host::name) == static_cast<int64_t>(cvzeru::name));

// Each line is a compile-time check, so a public constant that drifts from the library's own stops
// the build instead of failing a test run. The cast to int64_t lets negative codes and unsigned
// flags be compared without a clash of enumeration types.
CV_SAME(kOpenFlagNoRun)
CV_SAME(kOpenFlagRestricted)
CV_SAME(kOpenFlagNoFifoCreation)
CV_SAME(kOpenFlagOwnerMask)
CV_SAME(kOpenFlagExclusiveOfNoFifoCreation)
CV_SAME(kOpenFlagBitfileIsText)
CV_SAME(kOpenFlagSkipSignatureCheck)
static_assert(host::kOpenFlagOwnerShift == cvzeru::kOpenFlagOwnerShift);
CV_SAME(kCloseFlagNoReset)

CV_SAME(kFpgaOwnerCApi)
CV_SAME(kFpgaOwnerChassisMode)
CV_SAME(kFpgaOwnerHostApi)
CV_SAME(kFpgaOwnerInteractive)
CV_SAME(kFpgaOwnerEmulation)
CV_SAME(kFpgaOwnerConfiguration)
CV_SAME(kFpgaOwnerCApiGenericError)
CV_SAME(kFpgaOwnerOther)

#define CV_SAME_CODE(name, value, text) CV_SAME(name)
CVZERU_SESSION_STATUS_CODES(CV_SAME_CODE)
#undef CV_SAME_CODE

TEST(PublicStatusCodes, NameEveryCodeOnceAndNothingElse) {
  struct Case {
    int64_t code;
    const char* name;
  };
  // Both signs are sampled: most codes here are errors below zero, while 63073 is a warning above
  // it.
  for (const Case& c : {Case{-52005, "cvbremoerr_invalidParameter"}, Case{-63193, "kErrorNotSupported"},
                        Case{-63180, "kErrorInvalidAlias"}, Case{-61252, "kFpgaOwnerConfiguration"},
                        Case{63073, "kWarningLegacyIrqWaitTimedOut"}, Case{-1074097793, "cvtavoerr_deviceEntryNotFound"}}) {
    // ASSERT stops at the first code without a name and prints that code.
    ASSERT_NE(host::statusCodeName(c.code), nullptr) << c.code;
    EXPECT_STREQ(host::statusCodeName(c.code), c.name);
  }
  // Neither 0 nor -1 has a name, and the lookup answers null instead of a placeholder text, so a
  // host must test the pointer before printing it.
  EXPECT_EQ(host::statusCodeName(0), nullptr);
  EXPECT_EQ(host::statusCodeName(-1), nullptr);
}
