// Start-up with the outside libraries missing or incomplete. Each case runs in
// a child process whose loader finds only the stand-ins of that case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cvsim/sandbox.h"
#include "cvtrevo/trevoBinding.h"
#include "errors/exception.h"
#include "plugin/childProcess.h"
#include "plugin/pluginFixture.h"
#include "plugin/processCensus.h"
#include "pxiquery/ulmoLibrary.h"

namespace plugintest {
namespace {

constexpr int32_t kInvalidParameter = -52005;
constexpr int32_t kInternalError = -52003;
constexpr int32_t kNotLoaded = -52010;
// Linux keeps at most 15 characters of a thread name, so a census by name has to look for the cut
// form, "cvzeru::DeviceN".
const std::string kObserverName = std::string("cvzeru::DeviceNotificationObserver").substr(0, 15);

// A directory below the stand-ins that holds no library at all.
std::string emptyStandinDirectory() { return cvsim::standinVariantDirectory(""); }

// `scenario` serves three purposes: it names the parameterised case, selects the StandinScenario
// test in the child, and is the value that test compares with its own name. All three have to be
// spelled alike.
struct StandinCase {
  const char* scenario;
  std::string libraryPath;
};

class StandinLibraries : public testing::TestWithParam<StandinCase> {};

// The parent's half of a case. It starts a child for one StandinScenario test, with `libraryPath`
// deciding which libraries are found, and takes exit code 0 as success. "PxiLibraryAbsent", for
// instance, runs "StandinScenario.PxiLibraryAbsent".
TEST_P(StandinLibraries, RunsInItsOwnProcess) {
  const StandinCase& standins = GetParam();
  const std::string test = std::string("StandinScenario.") + standins.scenario;
  EXPECT_EQ(runInChild(test, standins.scenario, standins.libraryPath), 0) << test;
}

// Two cases join two directories with a colon. The loader searches such a path from left to right,
// so a library in the first directory hides one of the same name in the second, which supplies
// what the first lacks.
INSTANTIATE_TEST_SUITE_P(
    Cases, StandinLibraries,
    testing::Values(
        StandinCase{"RouteClientMissing", cvsim::standinVariantDirectory("without-trevoapi")},
        StandinCase{"NoOutsideLibraryAtAll", emptyStandinDirectory()},
        StandinCase{"RouteClientEntryPointMissing", cvsim::standinVariantDirectory("trevo-no-showRoute")},
        StandinCase{"RouteClientLastEntryPointMissing", cvsim::standinVariantDirectory("trevo-no-completeDeviceReset")},
        StandinCase{"PxiLibraryAbsent", cvsim::standinVariantDirectory("without-ulmo")},
        StandinCase{"PxiLibraryWithoutItsLastEntryPoint",
                    cvsim::standinVariantDirectory("ulmo-no-cancelWaitForInvalidation") + ":" +
                        cvsim::standinVariantDirectory("without-ulmo")},
        StandinCase{"PxiLibraryWithoutOpenSlotByNumber", cvsim::standinVariantDirectory("ulmo-no-openSlotByNumber") +
                                                             ":" + cvsim::standinVariantDirectory("without-ulmo")},
        StandinCase{"NothingIsLeftAfterTheLastFinalise", cvsim::standinDirectory()}),
    [](const testing::TestParamInfo<StandinCase>& info) { return std::string(info.param.scenario); });

// The scenarios themselves; they only run in the child that asks for them.
class StandinScenario : public testing::Test {
 protected:
  // In the parent, or in a child started for another scenario, the names differ and the test is
  // skipped. The body therefore runs just where the library path was prepared for it.
  void SetUp() override {
    if (childScenario() != testing::UnitTest::GetInstance()->current_test_info()->name()) {
      GTEST_SKIP() << "runs in its own process";
    }
  }

  // Initialisation fails with `code` and leaves nothing built.
  void expectFailedStart(int32_t code) {
    // The host lives to the end of the helper, so the mapping checks below see what the failed
    // start itself undid, not what the host's destructor might do.
    PluginHost plugin;
    EXPECT_EQ(plugin.initialize(), code);
    EXPECT_EQ(countThreadsNamed(kObserverName), 0u);
    cvzeru::IDeviceList* list = nullptr;
    // A failed initialise must not count as one: no interface is handed out, and the finalise
    // below has no successful initialise to pair with, so it answers an error.
    EXPECT_EQ(plugin.getInterface(0, &list), kNotLoaded) << "the count stays 0";
    EXPECT_EQ(plugin.finalize(), kInternalError);
    EXPECT_FALSE(isMapped("libcvtrevoapi.so")) << "the binding unloads what it loaded";
    EXPECT_FALSE(isMapped("libcvulmo.so")) << "the PXI binding built before it is undone too";
  }

  // What the binding reports about the first missing symbol.
  std::string bindingReport() {
    try {
      // Declared inside the try block, so that unwinding destroys the binding before the handler
      // runs.
      cvtrevoapi::TrevoBinding binding;
      cvtrevoapi::fillTrevoBinding(binding);
    } catch (const cverr::ExceptionBase& failure) {
      EXPECT_EQ(failure.code(), kInvalidParameter);
      return failure.what();
    }
    // Reached only when filling the binding threw nothing.
    return "";
  }

  // Boards are described by their PCI slot paths, without chassis and slot.
  void expectBoardsWithoutChassis() {
    PluginHost plugin;
    ASSERT_EQ(plugin.initialize(), 0);
    cvzeru::IDeviceList* list = nullptr;
    ASSERT_EQ(plugin.getInterface(0, &list), 0);
    nCVBREMOS100::tStatus status;
    list->refresh(&status);
    EXPECT_EQ(status.code, 0);
    // The loop below uses the literal 3 as its bound, so a different count has to end the helper
    // here.
    ASSERT_EQ(list->getCount(), 3u);
    const char* expectedTokens[] = {
        "Model=CV PXIe-4521K;PCISlotPath=0000:00:1c.0/0000:03:00.0",
        "Model=CV PXIe-4522K;PCISlotPath=0000:00:1c.0/0000:04:00.0",
        "Model=CV PXIe-4525K;PCISlotPath=0000:00:1c.0/0000:05:00.0",
    };
    for (uint32_t i = 0; i < 3; ++i) {
      cvzeru::IDevice* board = list->getDevice(i, 0, &status);
      ASSERT_NE(board, nullptr);
      EXPECT_STREQ(board->getPersistentToken(), expectedTokens[i]);
      EXPECT_STREQ(board->getPxiSlotName(), "");
      // The code steps by 0x10000 from board to board: 0x1003FF00, 0x1004FF00, 0x1005FF00. That
      // follows the 03, 04 and 05 at the end of the slot paths above.
      EXPECT_EQ(board->getPciLocationCode(), 0x1003FF00u + (i << 16));
    }
    EXPECT_FALSE(list->hasChanged()) << "without the PXI library there is no session to go stale";
    // The list comes from the plugin, so it is given back before the plugin is finalised.
    list->release();
    EXPECT_EQ(plugin.finalize(), 0);
  }

  // What the PXI binding reports when the library is incomplete.
  std::string pxiBindingReport() {
    // This binding reports through a status where the route client's throws. The library file
    // itself is found, so hasLibrary() is true although a symbol is missing.
    cverr::Status status;
    cvzeru::UlmoLibrary library(status);
    EXPECT_TRUE(library.hasLibrary());
    EXPECT_EQ(status.code, kInvalidParameter);
    return status.text();
  }
};

TEST_F(StandinScenario, PxiLibraryAbsent) { expectBoardsWithoutChassis(); }

// An incomplete PXI library has to behave like an absent one for the boards. Just the binding's
// own report, read afterwards, tells which symbol was missing.
TEST_F(StandinScenario, PxiLibraryWithoutItsLastEntryPoint) {
  expectBoardsWithoutChassis();
  EXPECT_NE(pxiBindingReport().find("cvulmo_cancelWaitForInvalidation"), std::string::npos);
}

TEST_F(StandinScenario, PxiLibraryWithoutOpenSlotByNumber) {
  expectBoardsWithoutChassis();
  EXPECT_NE(pxiBindingReport().find("cvulmo_openSlotByNumber"), std::string::npos);
}

TEST_F(StandinScenario, NoOutsideLibraryAtAll) { expectFailedStart(kInvalidParameter); }

// The route client is required, unlike the PXI library: without it the start fails, and the report
// has to name the library file that was not found.
TEST_F(StandinScenario, RouteClientMissing) {
  expectFailedStart(kInvalidParameter);
  EXPECT_NE(bindingReport().find("libcvtrevoapi.so.1"), std::string::npos);
}

TEST_F(StandinScenario, RouteClientEntryPointMissing) {
  expectFailedStart(kInvalidParameter);
  const std::string report = bindingReport();
  EXPECT_NE(report.find("\"cvdynlib_symbol\":\"cvtrevoapi_showRoute\""), std::string::npos) << report;
  EXPECT_EQ(report.find("cvtrevoapi_destroyString"), std::string::npos) << "only the first missing one";
}

// Fails on one particular symbol, so a lookup that stopped short of it would let the start succeed
// and show up here.
TEST_F(StandinScenario, RouteClientLastEntryPointMissing) {
  expectFailedStart(kInvalidParameter);
  const std::string report = bindingReport();
  EXPECT_NE(report.find("cvtrevoapi_completeDeviceReset"), std::string::npos) << report;
}

// No thread, descriptor, mapping or library stays after the last finalise.
TEST_F(StandinScenario, NothingIsLeftAfterTheLastFinalise) {
  PluginHost plugin;
  // One round first, so that helper threads of the runtime (a sanitizer's,
  // for one) already exist when the census is taken.
  ASSERT_EQ(plugin.initialize(), 0);
  ASSERT_EQ(plugin.finalize(), 0);
  // The baseline for the checks at the end, taken with the plugin already finalised once.
  const size_t threadsBefore = countThreadsSettled();
  const size_t descriptorsBefore = countDescriptors();
  ASSERT_FALSE(isMapped("libcvtrevoapi.so"));
  ASSERT_FALSE(isMapped("libcvulmo.so"));

  ASSERT_EQ(plugin.initialize(), 0);
  cvzeru::IDeviceList* list = nullptr;
  ASSERT_EQ(plugin.getInterface(0, &list), 0);
  nCVBREMOS100::tStatus status;
  list->refresh(&status);
  ASSERT_EQ(list->getCount(), 3u);
  EXPECT_TRUE(isMapped("libcvtrevoapi.so"));
  EXPECT_TRUE(isMapped("libcvulmo.so"));
  // Shows that the census notices a running plugin. Without a rise here, the equal counts at the
  // end would prove nothing.
  EXPECT_GT(countThreads(), threadsBefore);
  EXPECT_GT(countDescriptors(), descriptorsBefore);
  list->release();
  ASSERT_EQ(plugin.finalize(), 0);

  // The earlier count is passed as the target to settle to, and the result is still compared, so a
  // thread that stays fails the test.
  EXPECT_EQ(countThreadsSettledTo(threadsBefore), threadsBefore);
  EXPECT_EQ(countDescriptors(), descriptorsBefore);
  EXPECT_FALSE(isMapped("libcvtrevoapi.so"));
  EXPECT_FALSE(isMapped("libcvulmo.so"));
  EXPECT_FALSE(isMapped("/dev/cv"));
}

}  // namespace
}  // namespace plugintest
