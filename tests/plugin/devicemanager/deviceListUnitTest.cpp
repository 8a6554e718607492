// The device list over a registry in memory: refresh failures, the change
// answer and the token resolver.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "errors/exception.h"
#include "errors/tStatus.h"
#include "halvex/user/aliases/IAliasManager.h"
#include "halvex/user/devicelist/deviceList.h"
#include "halvex/user/session/ISessionFactory.h"
#include "halvex/user/session/userSession.h"

namespace {

// Drives the device list and single devices against in-memory fakes, so that each failure can be
// switched on at a chosen moment. The list asks this discoverer whether its generation has moved
// and copies the boards from it, while a device asks an alias manager or session factory passed to
// its constructor. The fakes fail by throwing, and the tests check what the host sees instead: a
// code in its status record, a fallback answer, or null. The fakes are locals declared before the
// object that uses them, so they outlive it.
class FakeDiscoverer : public cvzeru::IDeviceDiscoverer {
 public:
  uint64_t generation = 5;
  bool failChecks = false;
  bool failListing = false;
  cvzeru::DeviceInfoList boards;

  // Any difference counts as a change, not just a higher number: with generation 5, both 4 and 6
  // answer true.
  bool hasChangedSince(uint64_t seen) override {
    if (failChecks) cverr::throwStatus(-52008);
    return seen != generation;
  }
  cvzeru::DeviceInfoList listDevices(uint64_t* out) override {
    // Throws something other than a status exception, and does so before the generation is
    // written, so the caller gets neither boards nor a new generation from a failed listing.
    if (failListing) throw std::bad_alloc();
    *out = generation;
    return boards;
  }
  void addChangeHandler(cvzeru::IChangeNotificationHandler*) override {}
  void removeChangeHandler(cvzeru::IChangeNotificationHandler*) override {}
};

std::shared_ptr<cvzeru::DeviceInfo> board(const std::string& token) {
  auto info = std::make_shared<cvzeru::DeviceInfo>();
  info->persistentToken = token;
  return info;
}

// The first refresh takes in generation 5 and one board, so nothing has changed. The second fails
// at generation 6: the exception becomes code -52000 in the record, the board listed before is
// dropped, and the list still answers changed, so a host that polls knows to refresh again.
TEST(DeviceListUnit, AFailedRefreshReportsAndStillAnswersChanged) {
  FakeDiscoverer discoverer;
  discoverer.boards = {board("Model=A;Chassis=1;Slot=2")};
  auto* list = new cvzeru::DeviceList(discoverer, nullptr, nullptr);
  nCVBREMOS100::tStatus status;
  list->refresh(&status);
  EXPECT_FALSE(list->hasChanged());

  discoverer.generation = 6;
  discoverer.failListing = true;
  nCVBREMOS100::tStatus failed;
  list->refresh(&failed);
  EXPECT_EQ(failed.code, -52000);
  EXPECT_STREQ(failed.component, "cvmalenoo");
  EXPECT_EQ(list->getCount(), 0u);
  EXPECT_TRUE(list->hasChanged());
  list->release();
}

TEST(DeviceListUnit, AFailedChangeCheckAnswersChanged) {
  FakeDiscoverer discoverer;
  auto* list = new cvzeru::DeviceList(discoverer, nullptr, nullptr);
  nCVBREMOS100::tStatus status;
  list->refresh(&status);
  discoverer.failChecks = true;
  // The generation is still the 5 that the refresh took in, so true can only come from the failed
  // check. hasChanged() takes no status record, which leaves the answer as its only way to signal
  // trouble.
  EXPECT_TRUE(list->hasChanged());
  list->release();
}

TEST(DeviceListUnit, ResolverFoldsOnlyAsciiLettersAndNeedsTheSameLength) {
  std::vector<std::unique_ptr<cvzeru::Device>> devices;
  devices.push_back(
      std::make_unique<cvzeru::Device>(board("Model=CV PXIe-4521K;Chassis=1;Slot=2"), nullptr, nullptr, nullptr));
  devices.push_back(
      std::make_unique<cvzeru::Device>(board("Model=CV PXIe-4522K;Chassis=1;Slot=3"), nullptr, nullptr, nullptr));
  // The resolver answers with plain pointers to devices that the vector owns, so the vector has to
  // outlive their use.
  cvzeru::DeviceList::DeviceResolver resolver(devices);
  EXPECT_EQ(resolver.resolve("model=cv pxie-4522k;chassis=1;slot=3"), devices[1].get());
  EXPECT_EQ(resolver.resolve("MODEL=CV PXIE-4521K;CHASSIS=1;SLOT=2"), devices[0].get());
  // The trailing space makes the text one character longer than the token, so a match on the
  // leading part is not enough. The next case has the right length but differs in its last digit.
  EXPECT_EQ(resolver.resolve("model=cv pxie-4522k;chassis=1;slot=3 "), nullptr);
  EXPECT_EQ(resolver.resolve("model=cv pxie-4522k;chassis=1;slot=4"), nullptr);
}

class CountingAliasManager : public cvzeru::IAliasManager {
 public:
  // Stays at zero as long as a request is turned down before it reaches the alias manager.
  int setCalls = 0;
  void addChangeHandler(cvzeru::IChangeNotificationHandler*) override {}
  void removeChangeHandler(cvzeru::IChangeNotificationHandler*) override {}
  std::string getAlias(const cvzeru::DeviceInfo&) override { return "Kept"; }
  void setAlias(const cvzeru::DeviceInfo&, const std::string&, int32_t, std::string*) override { ++setCalls; }
};

// A host may pass no status record; a null alias is still refused before
// anything is asked of the alias manager.
TEST(DeviceUnit, ANullAliasIsRefusedWithOrWithoutAStatusRecord) {
  CountingAliasManager aliases;
  cvzeru::Device device(board("Model=A;Chassis=1;Slot=2"), nullptr, &aliases, nullptr);
  EXPECT_STREQ(device.getAlias(), "Kept");
  // Starts out pointing at a real device, so the null seen afterwards proves that the refused call
  // cleared it.
  cvzeru::IDevice* conflicting = &device;
  device.setAlias(nullptr, 0, &conflicting, nullptr);
  EXPECT_EQ(conflicting, nullptr);
  nCVBREMOS100::tStatus status;
  device.setAlias(nullptr, 1, nullptr, &status);
  EXPECT_EQ(status.code, -52005);
  EXPECT_EQ(aliases.setCalls, 0);
  EXPECT_STREQ(device.getAlias(), "Kept");
}

// A session factory that cannot make the legacy session a read needs.
class FailingSessionFactory : public cvzeru::ISessionFactory {
 public:
  int legacyCalls = 0;
  std::unique_ptr<cvzeru::user::Session> createSession(const std::shared_ptr<cvzeru::DeviceInfo>&, const char*,
                                                       const char*, uint32_t) override {
    // The function has no return statement after this call and relies on it to throw.
    cverr::throwStatus(-52006);
  }
  cvzeru::IFpgaSessionTraditional* createTraditionalSession(const std::shared_ptr<cvzeru::DeviceInfo>&) override {
    ++legacyCalls;
    cverr::throwStatus(-52006);
  }
};

TEST(DeviceUnit, AFailedResourceNumberReadIsNotCachedAndAFailedSetIsReported) {
  FailingSessionFactory factory;
  cvzeru::Device device(board("Model=A;Chassis=1;Slot=2"), &factory, nullptr, nullptr);
  // 0xFFFFFFFF is the answer when the number cannot be read, since this getter has no status
  // record to report through.
  EXPECT_EQ(device.getResourceNumber(), 0xFFFFFFFFu);
  EXPECT_EQ(device.getResourceNumber(), 0xFFFFFFFFu);
  EXPECT_EQ(factory.legacyCalls, 2) << "the next read asks again";
  nCVBREMOS100::tStatus status;
  // The set needs the same session and fails with the factory's code. If 4 had been stored before
  // the failure, the read below would answer 4.
  device.setResourceNumber(4, &status);
  EXPECT_EQ(status.code, -52006);
  EXPECT_EQ(device.getResourceNumber(), 0xFFFFFFFFu) << "a refused value is not answered from the cache";
}

// The alias manager's answers, one after the other, on one device.
class ScriptedAliasManager : public CountingAliasManager {
 public:
  // Zero means answer with the alias; any other value is thrown as the status code.
  int32_t failWith = 0;
  std::string alias;
  std::string getAlias(const cvzeru::DeviceInfo&) override {
    if (failWith) cverr::throwStatus(failWith);
    return alias;
  }
};

TEST(DeviceUnit, GetAliasAnswersNullWithoutAliasSupportAndKeepsTheLastTextOnOtherFailures) {
  ScriptedAliasManager aliases;
  cvzeru::Device device(board("Model=A;Chassis=1;Slot=2"), nullptr, &aliases, nullptr);
  struct Step {
    int32_t failWith;
    std::string alias;
    const char* expected;
  };
  // The order matters, because all steps run on one device and each starts from what the last one
  // left. The same failure, -52008, gives an empty text in the first step and "Bench" in the
  // third, since a good answer came in between.
  const Step steps[] = {
      {-52008, "", ""},          // nothing kept yet
      {0, "Bench", "Bench"},     // a fresh answer
      {-52008, "", "Bench"},     // the text kept from before
      {-63193, "", nullptr},     // aliases not supported
      {0, "", ""},               // no alias any more
  };
  for (const Step& step : steps) {
    aliases.failWith = step.failWith;
    aliases.alias = step.alias;
    const char* answer = device.getAlias();
    // Null and empty text are different answers: null says aliases are not supported, empty says
    // there is none to show.
    if (!step.expected) {
      EXPECT_EQ(answer, nullptr) << step.failWith;
    } else {
      ASSERT_NE(answer, nullptr) << step.failWith;
      EXPECT_STREQ(answer, step.expected) << step.failWith;
    }
  }
}

}  // namespace
