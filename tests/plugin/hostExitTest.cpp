// Hosts that end the process while the plugin is initialised. Each case runs
// in a child process, whose exit status tells how the exit went.
#include <pthread.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "cvmalenoostrau/include/IFpgaSession.h"
#include "cvsim/control.h"
#include "cvsim/fpga.h"
#include "cvsim/sandbox.h"
#include "plugin/childProcess.h"
#include "plugin/pluginHost.h"
#include "plugin/processCensus.h"
#include "plugin/recordingHandler.h"
#include "session/sessionBitfiles.h"

namespace plugintest {
namespace {

constexpr int kThreadsLeft = 3;
constexpr int kExitFromHandler = 7;
constexpr int kNoExit = 9;

// What the host keeps to the end; reachable, so no leak is reported at exit.
PluginHost* host = nullptr;
cvzeru::IDeviceList* keptList = nullptr;
cvzeru::IFpgaSession* keptSession = nullptr;
RecordingHandler* keptHandler = nullptr;
size_t threadsBeforeStart = 0;

// Runs after the plugin's own exit handling: the plugin's threads must be
// gone, save the one that is exiting when it is not the main thread.
void checkNothingRuns() {
  const size_t exiting = gettid() == getpid() ? 0 : 1;
  if (countThreadsSettledTo(threadsBeforeStart + exiting) != threadsBeforeStart + exiting) {
    for (const std::string& name : threadNames()) std::fprintf(stderr, "running at exit: %s\n", name.c_str());
    _exit(kThreadsLeft);
  }
}

bool isHotPlugThread() {
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return std::string(name) == std::string("cvzeru::DeviceNotificationObserver").substr(0, 15);
}

struct ExitCase {
  const char* scenario;
  int exitStatus;
};

class HostExit : public testing::TestWithParam<ExitCase> {};

TEST_P(HostExit, EndsTheProcessCleanly) {
  const ExitCase& exitCase = GetParam();
  const std::string test = std::string("HostExitScenario.") + exitCase.scenario;
  EXPECT_EQ(runInChild(test, exitCase.scenario, cvsim::standinDirectory()), exitCase.exitStatus) << test;
}

INSTANTIATE_TEST_SUITE_P(Cases, HostExit,
                         testing::Values(ExitCase{"ReturnsFromMainWithASessionOpen", 0},
                                         ExitCase{"ChangeHandlerExitsOnTheHotPlugThread", kExitFromHandler}),
                         [](const testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.scenario); });

class HostExitScenario : public testing::Test {
 protected:
  void SetUp() override {
    if (childScenario() != testing::UnitTest::GetInstance()->current_test_info()->name()) {
      GTEST_SKIP() << "runs in its own process";
    }
    host = new PluginHost;
    // One round first, so that helper threads of the runtime already exist.
    ASSERT_EQ(host->initialize(), 0);
    ASSERT_EQ(host->finalize(), 0);
    threadsBeforeStart = countThreadsSettled();
    std::atexit(checkNothingRuns);
    ASSERT_EQ(host->initialize(), 0);
    ASSERT_EQ(host->getInterface(0, &keptList), 0);
    nCVBREMOS100::tStatus status;
    keptList->refresh(&status);
    ASSERT_EQ(status.code, 0);
  }
};

// Neither finalised nor released: what is left is torn down at exit, before
// the outside libraries it calls are gone.
TEST_F(HostExitScenario, ReturnsFromMainWithASessionOpen) {
  nCVBREMOS100::tStatus status;
  cvzeru::IDevice* board = keptList->getDevice(0, 0, &status);
  ASSERT_NE(board, nullptr);
  cvsim::resetFpgaModel("board0");
  keptSession = board->openFpgaSession(6, &status);
  ASSERT_NE(keptSession, nullptr);
  const std::string bitfile = sessiontest::sessionBitfile();
  keptSession->open(bitfile.c_str(), sessiontest::kSignatureA, 0x40000000, &status);
  ASSERT_EQ(status.code, 0);
}

TEST_F(HostExitScenario, ChangeHandlerExitsOnTheHotPlugThread) {
  keptHandler = new RecordingHandler;
  // The alias side calls the handler too, on threads of its own.
  keptHandler->onChange = [] {
    if (isHotPlugThread()) std::exit(kExitFromHandler);
  };
  nCVBREMOS100::tStatus status;
  keptList->addChangeHandler(keptHandler, &status);
  ASSERT_EQ(status.code, 0);
  cvsim::addBoard(cvsim::defaultBoard(3));
  // The exit ends the process on the hot-plug thread long before this.
  std::this_thread::sleep_for(std::chrono::seconds(30));
  _exit(kNoExit);
}

}  // namespace
}  // namespace plugintest
