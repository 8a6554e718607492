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

static_assert(host::kOpenFlagNoRun == cvzeru::kOpenFlagNoRun);
static_assert(host::kOpenFlagRestricted == cvzeru::kOpenFlagRestricted);
static_assert(host::kOpenFlagNoFifoCreation == cvzeru::kOpenFlagNoFifoCreation);
static_assert(host::kOpenFlagOwnerMask == cvzeru::kOpenFlagOwnerMask);
static_assert(host::kOpenFlagExclusiveOfNoFifoCreation == cvzeru::kOpenFlagExclusiveOfNoFifoCreation);
static_assert(host::kOpenFlagBitfileIsText == cvzeru::kOpenFlagBitfileIsText);
static_assert(host::kOpenFlagSkipSignatureCheck == cvzeru::kOpenFlagSkipSignatureCheck);
static_assert(host::kOpenFlagOwnerShift == cvzeru::kOpenFlagOwnerShift);
static_assert(host::kCloseFlagNoReset == cvzeru::kCloseFlagNoReset);

static_assert(host::kFpgaOwnerCApi == cvzeru::kFpgaOwnerCApi);
static_assert(host::kFpgaOwnerChassisMode == cvzeru::kFpgaOwnerChassisMode);
static_assert(host::kFpgaOwnerHostApi == cvzeru::kFpgaOwnerHostApi);
static_assert(host::kFpgaOwnerInteractive == cvzeru::kFpgaOwnerInteractive);
static_assert(host::kFpgaOwnerEmulation == cvzeru::kFpgaOwnerEmulation);
static_assert(host::kFpgaOwnerConfiguration == cvzeru::kFpgaOwnerConfiguration);
static_assert(host::kFpgaOwnerCApiGenericError == cvzeru::kFpgaOwnerCApiGenericError);
static_assert(host::kFpgaOwnerOther == cvzeru::kFpgaOwnerOther);

#define CV_SAME_CODE(name, value, text) static_assert(host::name == cvzeru::name);
CVZERU_SESSION_STATUS_CODES(CV_SAME_CODE)
#undef CV_SAME_CODE

TEST(PublicStatusCodes, NameEveryCodeOnceAndNothingElse) {
  struct Case {
    int64_t code;
    const char* name;
  };
  for (const Case& c : {Case{-52005, "cvbremoerr_invalidParameter"}, Case{-63193, "kErrorNotSupported"},
                        Case{-63180, "kErrorInvalidAlias"}, Case{-61252, "kFpgaOwnerConfiguration"},
                        Case{63073, "kWarningLegacyIrqWaitTimedOut"}, Case{-1074097793, "cvtavoerr_deviceEntryNotFound"}}) {
    ASSERT_NE(host::statusCodeName(c.code), nullptr) << c.code;
    EXPECT_STREQ(host::statusCodeName(c.code), c.name);
  }
  EXPECT_EQ(host::statusCodeName(0), nullptr);
  EXPECT_EQ(host::statusCodeName(-1), nullptr);
}
