// The device manager itself on two simulated boards: discovery, the change
// counter, the shared proxies and the observer's rescans.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>
#include <vector>

#include "cvmalenoostrau/source/pciModelNameIdentifierCodegen.h"
#include "cvmalenoostrau/source/pluginSingletons.h"
#include "cvsim/control.h"
#include "errors/exception.h"
#include "halvex/user/fpga/fpga.h"

namespace {

using Manager = cvmalenoostrau::DeviceManager;
using Proxy = nCVMALENOOSTRAU_24_0::tInterfaceProxy_cvmalenoostra;

// Runs a real device manager over simulated boards, two of which exist when a test begins. A
// rescan rebuilds the list of boards and raises a generation counter, which callers compare with
// the one they last saw. Interface proxies and FPGA objects are then handed out by board path and
// shared until the interface turns invalid. The last tests start the observer, whose thread
// rescans by itself when a board arrives. Board state is changed through free functions outside
// the fixture, so each test puts it back before it ends.
class DeviceManagerOnBoards : public testing::Test {
 protected:
  // Members are built in the order they are declared, so the status has to stand before the
  // library made from it. The manager comes last because it is given the names and the library; it
  // is therefore also destroyed first.
  DeviceManagerOnBoards() : pxi(pxiStatus) {}

  // Without the PXI library, boards are described by their slot paths.
  cverr::Status pxiStatus{-52005};
  cvzeru::UlmoLibrary pxi;
  cvmalenoostrak::PciModelNameIdentifierCodegen names;
  Manager manager{cvmalenoostrau::kInterfaceClassName, names, pxi};
};

TEST_F(DeviceManagerOnBoards, EveryRescanCountsUpAndListsInPathOrder) {
  // Before any rescan the generation is 0, so a caller that has seen 0 is up to date and one that
  // claims 1 is not.
  EXPECT_TRUE(manager.hasChangedSince(1));
  EXPECT_FALSE(manager.hasChangedSince(0));
  manager.rescan();
  manager.rescan();
  uint64_t generation = 0;
  const cvzeru::DeviceInfoList boards = manager.listDevices(&generation);
  EXPECT_EQ(generation, 2u);
  ASSERT_EQ(boards.size(), 2u);
  EXPECT_LT(boards[0]->interfacePath, boards[1]->interfacePath);
  EXPECT_EQ(boards[0]->persistentToken, "Model=CV PXIe-4521K;PCISlotPath=0000:00:1c.0/0000:03:00.0");
  EXPECT_EQ(boards[0]->pxiSlotName, "");
  EXPECT_STREQ(boards[0]->interfaceClassName, "cvmalenoostrak_cvmalenoostra");
  // Bus 4, device 0, function 0, with the device byte stored as 0xFF minus the device number.
  EXPECT_EQ(boards[1]->pciLocationCode, 0x1004FF00u);
}

TEST_F(DeviceManagerOnBoards, SessionsOfABoardShareOneProxyWhileItIsValid) {
  manager.rescan();
  const std::string path = manager.listDevices(nullptr)[0]->interfacePath;
  auto first = manager.getInterfaceProxy(path);
  auto second = manager.getInterfaceProxy(path);
  EXPECT_EQ(first, second);

  // Validity is looked at when a proxy is requested, so it only has to be false during the next
  // call.
  cvsim::setInterfaceValid("board0", false);
  auto renewed = manager.getInterfaceProxy(path);
  cvsim::setInterfaceValid("board0", true);
  EXPECT_NE(renewed, first) << "a proxy the driver no longer accepts is replaced";

  // Watches the renewed proxy without keeping it alive. Once the test's own references are
  // dropped, a strong reference inside the manager would be the only thing left to stop it from
  // expiring.
  std::weak_ptr<nCVMALENOOSTRAU_24_0::tInterfaceProxy_cvmalenoostra> released = renewed;
  first.reset();
  second.reset();
  renewed.reset();
  EXPECT_TRUE(released.expired()) << "the manager keeps only a weak reference";
  EXPECT_NE(manager.getInterfaceProxy(path), nullptr);
}

TEST_F(DeviceManagerOnBoards, SessionsOfABoardShareOneFpgaObjectUntilTheInterfaceIsRenewed) {
  manager.rescan();
  const std::string path = manager.listDevices(nullptr)[0]->interfacePath;
  const Manager::DeviceEntryPair first = manager.getDeviceEntry(path);
  const Manager::DeviceEntryPair second = manager.getDeviceEntry(path);
  ASSERT_NE(first.second, nullptr);
  EXPECT_EQ(second.first, first.first);
  EXPECT_EQ(second.second, first.second);
  EXPECT_EQ(first.second->getProxy(), first.first) << "the FPGA object is made on the proxy handed out with it";

  cvsim::setInterfaceValid("board0", false);
  const Manager::DeviceEntryPair renewed = manager.getDeviceEntry(path);
  cvsim::setInterfaceValid("board0", true);
  // The old pair is still held in first, so its addresses cannot be reused and a difference here
  // really means new objects.
  EXPECT_NE(renewed.first, first.first);
  EXPECT_NE(renewed.second, first.second) << "a renewed interface gets an FPGA object of its own";
  EXPECT_EQ(renewed.second->getProxy(), renewed.first);
  // The board is valid again by now, and the renewed pair is handed out once more rather than
  // replaced a second time.
  EXPECT_EQ(manager.getDeviceEntry(path).second, renewed.second);
}

// Opens race a validity that flips: whatever they got, one proxy never comes
// with two FPGA objects, and every FPGA object is on the proxy it came with.
TEST_F(DeviceManagerOnBoards, ConcurrentOpensNeverSplitABoardOverTwoFpgaObjects) {
  manager.rescan();
  const std::string path = manager.listDevices(nullptr)[0]->interfacePath;
  constexpr int kRounds = 40;
  constexpr int kOpeners = 3;
  constexpr int kOpensPerThread = 20;
  for (int round = 0; round < kRounds; ++round) {
    std::atomic<bool> going{true};
    std::thread flipper([&] {
      for (bool valid = false; going.load(); valid = !valid) cvsim::setInterfaceValid("board0", valid);
    });
    // Sized before the threads start, and each opener appends to its own element, so no lock is
    // needed. The pairs stay here until the round has been checked, which keeps every object alive
    // and its address unique.
    std::vector<std::vector<Manager::DeviceEntryPair>> got(kOpeners);
    std::vector<std::thread> openers;
    for (int i = 0; i < kOpeners; ++i) {
      openers.emplace_back([&, i] {
        for (int n = 0; n < kOpensPerThread; ++n) got[i].push_back(manager.getDeviceEntry(path));
      });
    }
    // The openers finish before the flag is cleared, so validity keeps flipping during all of
    // their opens. The flipper is joined before the board is made valid, or a late flip could undo
    // that.
    for (std::thread& opener : openers) opener.join();
    going = false;
    flipper.join();
    cvsim::setInterfaceValid("board0", true);

    std::map<const void*, const void*> fpgaOfProxy;
    for (const auto& pairs : got) {
      for (const auto& [proxy, fpga] : pairs) {
        ASSERT_EQ(fpga->getProxy(), proxy) << "round " << round;
        // The first pair seen for a proxy records its FPGA object. Later pairs with that proxy
        // leave the record alone and must match it, across the up to 60 opens of a round.
        const auto [known, inserted] = fpgaOfProxy.try_emplace(proxy.get(), fpga.get());
        ASSERT_EQ(known->second, fpga.get()) << "round " << round << ": one proxy, two FPGA objects";
      }
    }
  }
}

TEST_F(DeviceManagerOnBoards, AnUnknownPathIsNotFound) {
  manager.rescan();
  try {
    manager.getInterfaceProxy("/dev/cv/nothing");
    FAIL() << "an unknown path must be refused";
  } catch (const cverr::ExceptionBase& failure) {
    EXPECT_EQ(failure.code(), -52006);
  }
}

TEST_F(DeviceManagerOnBoards, TheObserverRescansWhenANodeArrives) {
  manager.rescan();
  manager.startObserver();
  cvsim::addBoard(cvsim::defaultBoard(2));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The rescan above made the generation 1, so this turns true only through a rescan by the
  // observer. The deadline makes a missed arrival fail the checks below instead of hanging.
  while (!manager.hasChangedSince(1) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  uint64_t generation = 0;
  EXPECT_EQ(manager.listDevices(&generation).size(), 3u);
  EXPECT_GT(generation, 1u);
  // Stopped first, so that taking the board away does not set off another rescan.
  manager.stopObserver();
  cvsim::removeBoard("board2", cvsim::HotPlugOrder::treeFirst);
}

// A manager whose first scan is overtaken by a board's arrival.
class OvertakenManager : public Manager {
 public:
  using Manager::Manager;
  // The observer has to stop while this class is still whole. Left to the base destructor, its
  // thread could call discover() after arrived_ is gone and the override no longer applies.
  ~OvertakenManager() override { this->stopObserver(); }

  cvzeru::DeviceEntryList<Proxy> discover() override {
    cvzeru::DeviceEntryList<Proxy> found = Manager::discover();
    // The board is added after the base scan has finished, so the first result lacks it and only a
    // later scan can find it. The exchange lets just one call add it, whichever thread that is on.
    if (!arrived_.exchange(true)) cvsim::addBoard(cvsim::defaultBoard(2));
    return found;
  }

 private:
  std::atomic<bool> arrived_{false};
};

TEST_F(DeviceManagerOnBoards, ABoardThatArrivesDuringTheFirstScanIsListed) {
  OvertakenManager starting(cvmalenoostrau::kInterfaceClassName, names, pxi);
  starting.start();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (starting.listDevices(nullptr).size() < 3 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(starting.listDevices(nullptr).size(), 3u);
  starting.stopObserver();
  cvsim::removeBoard("board2", cvsim::HotPlugOrder::treeFirst);
}

TEST_F(DeviceManagerOnBoards, DestroyingAManagerWhoseObserverWaitsEndsTheThread) {
  auto waiting = std::make_unique<Manager>(cvmalenoostrau::kInterfaceClassName, names, pxi);
  waiting->rescan();
  waiting->startObserver();
  // The observer is not stopped by hand here, so the manager's destructor must do it. Getting past
  // this line is the whole check.
  waiting.reset();
  SUCCEED();
}

}  // namespace
