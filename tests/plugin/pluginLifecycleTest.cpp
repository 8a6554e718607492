// The entry points as a host calls them: balanced and unbalanced calls, two
// threads at once, argument errors, and what is left after the last finalise.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <barrier>
#include <chrono>
#include <thread>

#include "errors/tStatus.h"
#include "plugin/pluginHost.h"
#include "plugin/processCensus.h"

namespace plugintest {
namespace {

constexpr int32_t kInvalidParameter = -52005;
constexpr int32_t kInternalError = -52003;
constexpr int32_t kNotLoaded = -52010;
// The observer's name as the kernel keeps it (15 characters).
const std::string kObserverName = std::string("cvzeru::DeviceNotificationObserver").substr(0, 15);

class PluginLifecycle : public testing::Test {
 protected:
  PluginHost plugin;
};

TEST_F(PluginLifecycle, InitialiseTwiceBuildsOnceAndTheLastFinaliseTearsDown) {
  ASSERT_EQ(plugin.initialize(), 0);
  EXPECT_EQ(countThreadsNamed(kObserverName), 1u);
  ASSERT_EQ(plugin.initialize(), 0);
  EXPECT_EQ(countThreadsNamed(kObserverName), 1u) << "a second initialise must only count up";

  EXPECT_EQ(plugin.finalize(), 0);
  EXPECT_EQ(countThreadsNamed(kObserverName), 1u) << "one initialisation is still held";
  cvzeru::IDeviceList* list = nullptr;
  ASSERT_EQ(plugin.getInterface(0, &list), 0);
  list->release();

  EXPECT_EQ(plugin.finalize(), 0);
  EXPECT_EQ(countThreadsNamed(kObserverName), 0u);
}

TEST_F(PluginLifecycle, UnbalancedCallsReportAnErrorAndTouchNothing) {
  EXPECT_EQ(plugin.finalize(), kInternalError) << "before any initialise";
  cvzeru::IDeviceList* untouched = reinterpret_cast<cvzeru::IDeviceList*>(0x1);
  EXPECT_EQ(plugin.getInterface(0, &untouched), kNotLoaded);
  EXPECT_EQ(untouched, reinterpret_cast<cvzeru::IDeviceList*>(0x1));

  ASSERT_EQ(plugin.initialize(), 0);
  ASSERT_EQ(plugin.finalize(), 0);
  EXPECT_EQ(plugin.finalize(), kInternalError) << "at count 0";
  EXPECT_EQ(plugin.getInterface(0, &untouched), kNotLoaded);
  EXPECT_EQ(untouched, reinterpret_cast<cvzeru::IDeviceList*>(0x1));

  // The count did not go below 0: one initialise is balanced by one finalise.
  ASSERT_EQ(plugin.initialize(), 0);
  EXPECT_EQ(countThreadsNamed(kObserverName), 1u);
  EXPECT_EQ(plugin.finalize(), 0);
  EXPECT_EQ(countThreadsNamed(kObserverName), 0u);
}

TEST_F(PluginLifecycle, GetPluginInterfaceArgumentErrors) {
  ASSERT_EQ(plugin.initialize(), 0);
  EXPECT_EQ(plugin.getInterface(0, nullptr), kInvalidParameter);
  cvzeru::IDeviceList* list = reinterpret_cast<cvzeru::IDeviceList*>(0x1);
  EXPECT_EQ(plugin.getInterface(1, &list), kInvalidParameter);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(plugin.getInterface(-1, &list), kInvalidParameter);
  EXPECT_EQ(list, nullptr);
  ASSERT_EQ(plugin.getInterface(0, &list), 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->getInterfaceVersion(), 0);
  list->release();
  EXPECT_EQ(plugin.finalize(), 0);
}

TEST_F(PluginLifecycle, TwoThreadsInitialisingAtOnceBuildOnce) {
  std::barrier start(2);
  int32_t results[2] = {1, 1};
  auto initialise = [&](int index) {
    start.arrive_and_wait();
    results[index] = plugin.initialize();
  };
  std::thread first(initialise, 0);
  std::thread second(initialise, 1);
  first.join();
  second.join();
  EXPECT_EQ(results[0], 0);
  EXPECT_EQ(results[1], 0);
  EXPECT_EQ(countThreadsNamed(kObserverName), 1u);

  EXPECT_EQ(plugin.finalize(), 0);
  EXPECT_EQ(countThreadsNamed(kObserverName), 1u);
  EXPECT_EQ(plugin.finalize(), 0);
  EXPECT_EQ(countThreadsNamed(kObserverName), 0u);
  EXPECT_EQ(plugin.finalize(), kInternalError) << "the count ended at 2";
}

TEST_F(PluginLifecycle, InitialiseAfterTheLastFinaliseBuildsAfresh) {
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(plugin.initialize(), 0);
    cvzeru::IDeviceList* list = nullptr;
    ASSERT_EQ(plugin.getInterface(0, &list), 0);
    nCVBREMOS100::tStatus status;
    list->refresh(&status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(list->getCount(), 3u) << "round " << round;
    list->release();
    ASSERT_EQ(plugin.finalize(), 0);
  }
}

// Finalise while the observer is blocked in its wait: the wait is cancelled
// and the thread joined (a hang would fail the test by its time limit).
TEST_F(PluginLifecycle, FinaliseWhileTheObserverWaits) {
  ASSERT_EQ(plugin.initialize(), 0);
  ASSERT_EQ(countThreadsNamed(kObserverName), 1u);
  EXPECT_EQ(plugin.finalize(), 0);
  EXPECT_EQ(countThreadsNamed(kObserverName), 0u);
}

// Every PXI item the plugin opened is closed again.
TEST_F(PluginLifecycle, EveryPxiHandleIsClosedAtTheLastFinalise) {
  using OpenItemCount = uint64_t (*)();
  ASSERT_EQ(plugin.initialize(), 0);
  auto openItems = reinterpret_cast<OpenItemCount>(dlsym(RTLD_DEFAULT, "cvulmosim_openItemCount"));
  ASSERT_NE(openItems, nullptr);
  cvzeru::IDeviceList* list = nullptr;
  ASSERT_EQ(plugin.getInterface(0, &list), 0);
  nCVBREMOS100::tStatus status;
  list->refresh(&status);
  // A rescan the observer runs at the same time holds items of its own for a
  // moment; once it is done only the query session is left.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (openItems() != 1u && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(openItems(), 1u) << "only the device manager's query session stays open";
  list->release();
  ASSERT_EQ(plugin.finalize(), 0);
  EXPECT_EQ(openItems(), 0u);
}

// A query session that went stale makes the list report a change, and the
// refresh rescans with a new session.
TEST_F(PluginLifecycle, AStalePxiSessionIsReportedAndReplaced) {
  using Invalidate = void (*)();
  ASSERT_EQ(plugin.initialize(), 0);
  cvzeru::IDeviceList* list = nullptr;
  ASSERT_EQ(plugin.getInterface(0, &list), 0);
  nCVBREMOS100::tStatus status;
  list->refresh(&status);
  ASSERT_FALSE(list->hasChanged());
  auto invalidate = reinterpret_cast<Invalidate>(dlsym(RTLD_DEFAULT, "cvulmosim_invalidateSessions"));
  ASSERT_NE(invalidate, nullptr);
  invalidate();
  EXPECT_TRUE(list->hasChanged());
  list->refresh(&status);
  EXPECT_EQ(status.code, 0);
  EXPECT_FALSE(list->hasChanged());
  ASSERT_EQ(list->getCount(), 3u);
  nCVBREMOS100::tStatus deviceStatus;
  EXPECT_STREQ(list->getDevice(0, 0, &deviceStatus)->getPersistentToken(), "Model=CV PXIe-4521K;Chassis=1;Slot=2");
  list->release();
  EXPECT_EQ(plugin.finalize(), 0);
}

}  // namespace
}  // namespace plugintest
