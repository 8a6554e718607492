// The caller's buffer record is read only once the request is to be sent.
#include <gtest/gtest.h>

#include "boardNodes.h"
#include "cvsim/control.h"
#include "objects/codegen/cvmalenoostrau/tInterfaceProxy_cvmalenoostra.h"

namespace {

using namespace driverTests;
using nCVBREMOS100::tStatus;

// Calls configureBuffer without a record under three incoming statuses, checking the resulting
// code and that the simulator logged no such request.
constexpr uint32_t kConfigureBuffer = 0x4020832e;

TEST(ConfigureBuffer, WithoutARecordSendsNothing) {
  nCVMALENOOSTRAU_24_0::tInterfaceProxy_cvmalenoostra proxy;
  tStatus opened;
  proxy.open(nodePath("board0", kProductClass).c_str(), opened);
  ASSERT_EQ(opened.code, 0);
  cvsim::clearRequestLog();

  // An incoming error, -52024, is kept. Zero and the positive 7 do not count as errors, so the
  // null record replaces either with -52005.
  const struct {
    int32_t before;
    int32_t after;
  } cases[] = {{-52024, -52024}, {0, -52005}, {7, -52005}};
  for (const auto& c : cases) {
    tStatus status;
    status.setCode(c.before, "caller", "caller.cpp", 1);
    proxy.configureBuffer(1, 2, nullptr, &status);
    EXPECT_EQ(status.code, c.after) << "caller status " << c.before;
  }
  EXPECT_TRUE(cvsim::requestLog(kConfigureBuffer).empty());
}

}  // namespace
