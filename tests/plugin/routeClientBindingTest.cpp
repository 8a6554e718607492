// The route-configuration client binding over the complete stand-in.
#include <gtest/gtest.h>

#include "cvtrevo/trevoBinding.h"
#include "errors/status.h"

namespace plugintest {
namespace {

TEST(RouteClientBinding, ACompleteLibraryResolvesEveryEntryPoint) {
  cvtrevoapi::TrevoBinding binding;
  ASSERT_NO_THROW(cvtrevoapi::fillTrevoBinding(binding));
  ASSERT_NE(binding.handle(), nullptr);
  const cvtrevoapi::TrevoCppInterface& client = binding.entryPoints();
  size_t resolved = 0;
// Expanded for the entries of CVTREVO_ENTRY_POINTS, so a failed lookup is reported under its own
// name. The sum is then compared with kEntryPointCount, which catches a list and a constant that
// no longer agree.
#define CVTREVO_COUNT_RESOLVED(name, Name, result, shape) \
  EXPECT_TRUE(client.has##Name()) << #name;               \
  resolved += client.has##Name() ? 1 : 0;
  CVTREVO_ENTRY_POINTS(CVTREVO_COUNT_RESOLVED)
#undef CVTREVO_COUNT_RESOLVED
  EXPECT_EQ(resolved, cvtrevoapi::kEntryPointCount);
}

TEST(RouteClientBinding, TheForwardingCallsReachTheLibrary) {
  cvtrevoapi::TrevoBinding binding;
  cvtrevoapi::fillTrevoBinding(binding);
  cvtrevoapi::TrevoCpp& client = binding.entryPoints();
  cverr::Status status;
  // The forwarding call takes the status as a plain Word, so its address is cast. The status has
  // to live until the call returns.
  const cvtrevoapi::Word session = client.createSession(reinterpret_cast<cvtrevoapi::Word>(&status));
  EXPECT_EQ(status.code, 0);
  EXPECT_NE(session, 0u);
  client.destroySession(session);
}

TEST(RouteClientBinding, AnEmptyBindingHasNoEntryPointAndUnloadsNothing) {
  cvtrevoapi::TrevoBinding binding;
  EXPECT_EQ(binding.handle(), nullptr);
  // The binding was never filled, so the queries must answer false from its initial state, and its
  // destructor runs with a null handle.
  EXPECT_FALSE(binding.entryPoints().hasCreateSession());
  EXPECT_FALSE(binding.entryPoints().hasCompleteDeviceReset());
}

}  // namespace
}  // namespace plugintest
