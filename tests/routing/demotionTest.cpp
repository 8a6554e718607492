/*
 * Checks which messages of the simulated driver reach the demotion function a session was created
 * with. Each test opens sessions on one routing path, sends notifications through cvsim and waits
 * on a condition variable, because the function runs on another thread than the test. The recorder
 * or lock passed as context must outlive its session, which calls into it until it is closed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "routing/sessionFixture.h"

namespace routingtest {
namespace {

using cvfosk::FOSKRoutingAdaptorSession;
using namespace std::chrono_literals;

constexpr uint32_t kDemotionSelector = 0x80000000;

// What a route service's demotion function heard.
struct Demotions {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<int32_t> codes;
  // One bad call clears this for good. The function leaves text in every status it gets, so a
  // second call also shows that the text of the first does not turn up again.
  bool statusWasClean = true;

  // Static to fit a plain function pointer; the context given at the session's creation leads back
  // to the object.
  static int32_t record(void* context, int32_t code, cverr::Status* status) {
    auto& self = *static_cast<Demotions*>(context);
    std::lock_guard lock(self.mutex);
    self.codes.push_back(code);
    if (status == nullptr || status->code != 0 || status->json != nullptr) self.statusWasClean = false;
    // Text the function leaves in the status is the adaptor's to release.
    if (status) status->setJson(R"({"left":"by the callback"})");
    self.changed.notify_all();
    return 1;
  }
  // Met by more than `count` codes too, so a test that needs an exact number compares afterwards.
  // Gives up after ten seconds and answers false.
  bool waitForCount(size_t count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 10s, [&] { return codes.size() >= count; });
  }
  size_t count() {
    std::lock_guard lock(mutex);
    return codes.size();
  }
};

// Sessions are locals of the test bodies and `demotions` is a member, so a session is gone before
// the recorder it calls and before TearDown resets the boards.
class DemotionTest : public testing::Test {
 protected:
  void SetUp() override { resetBoards(); }
  void TearDown() override { resetBoards(); }

  std::unique_ptr<FOSKRoutingAdaptorSession> open(cvtrevo::DemotionFunction function) {
    return std::make_unique<FOSKRoutingAdaptorSession>(kRoutingPath, &reallocateText, function, &demotions);
  }
  // Takes the last entry as the newest, so call it right after opening the session of interest.
  // The fallback keeps back() from being called on an empty vector.
  static cvsim::NotificationRegistration newestRegistration() {
    const auto registrations = cvsim::notificationRegistrations();
    EXPECT_FALSE(registrations.empty());
    return registrations.empty() ? cvsim::NotificationRegistration{} : registrations.back();
  }

  Demotions demotions;
};

TEST_F(DemotionTest, DriverMessagesReachTheDemotionFunction) {
  auto session = open(&Demotions::record);
  cvsim::notify(kBoard, kDemotionSelector, 1, {1, 2, 3});
  cvsim::notify(kBoard, kDemotionSelector, 1, {});
  ASSERT_TRUE(demotions.waitForCount(2));
  // The messages differ only in their last argument, {1, 2, 3} and {}, and both must give 101.
  EXPECT_EQ(demotions.codes, (std::vector<int32_t>{101, 101}));
  EXPECT_TRUE(demotions.statusWasClean);
}

TEST_F(DemotionTest, OnlyFirstKindMessagesForALiveCookieAreDelivered) {
  auto session = open(&Demotions::record);
  const auto registration = newestRegistration();
  cvsim::notify(kBoard, kDemotionSelector, 2, {});  // the other kind
  // Filled in by hand, since notify() lets the caller choose neither port nor cookie.
  cvsim::NotificationMessage stray;
  stray.port = registration.port;
  stray.cookie = registration.cookie + 8;  // no notification lives there
  cvsim::sendNotification(stray);
  cvsim::NotificationMessage unknownKind = stray;
  // The live cookie is put back so that the kind alone is wrong.
  unknownKind.cookie = registration.cookie;
  unknownKind.kind = 3;  // a failed wait reaches the handler, which ignores it
  cvsim::sendNotification(unknownKind);
  // Messages arrive in order, so once this one is heard the others were handled.
  cvsim::notify(kBoard, kDemotionSelector, 1, {});
  ASSERT_TRUE(demotions.waitForCount(1));
  // The wait above would also accept two codes; this is what shows that the three earlier messages
  // were dropped.
  EXPECT_EQ(demotions.count(), 1u);
}

TEST_F(DemotionTest, WithoutAFunctionMessagesAreIgnored) {
  auto session = open(nullptr);
  cvsim::notify(kBoard, kDemotionSelector, 1, {});
  // The session still answers while its reader handled the message.
  OutText out;
  session->getHandledConstraints(&out);
  EXPECT_EQ(out.str(), R"(["inversionNeeded"])");
}

TEST_F(DemotionTest, NothingIsDeliveredAfterDestruction) {
  auto session = open(&Demotions::record);
  const auto registration = newestRegistration();
  cvsim::notify(kBoard, kDemotionSelector, 1, {});
  ASSERT_TRUE(demotions.waitForCount(1));
  session.reset();
  for (const auto& left : cvsim::notificationRegistrations()) EXPECT_NE(left.cookie, registration.cookie);
  EXPECT_EQ(demotions.count(), 1u);
}

// A route service's demotion function that waits for the service's own lock,
// which the service may hold while it opens or closes other sessions.
struct ServiceLock {
  // Held by the test to keep the function blocked. The flags have a mutex of their own, so they
  // can be waited for meanwhile.
  std::mutex service;
  std::mutex mutex;
  std::condition_variable changed;
  bool entered = false;
  bool otherSessionDone = false;
  std::atomic<bool> left{false};

  // Reports `entered` before it blocks; the other way round, the test would wait for it in vain
  // while holding `service`.
  static int32_t waitForService(void* context, int32_t, cverr::Status*) {
    auto& self = *static_cast<ServiceLock*>(context);
    self.set(&ServiceLock::entered);
    std::lock_guard serviceLock(self.service);
    self.left = true;
    return 0;
  }
  // The flag changes under the mutex so that a waiter cannot miss it between its check and its
  // sleep.
  void set(bool ServiceLock::*flag) {
    {
      std::lock_guard lock(mutex);
      this->*flag = true;
    }
    changed.notify_all();
  }
  // The bound only keeps a broken build from hanging; progress is what is checked.
  bool waitFor(bool ServiceLock::*flag) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 10s, [&] { return this->*flag; });
  }
};

TEST_F(DemotionTest, AWaitingDemotionFunctionHoldsUpOnlyTheCloseOfItsOwnSession) {
  ServiceLock lock;
  auto session = std::make_unique<FOSKRoutingAdaptorSession>(kRoutingPath, &reallocateText,
                                                             &ServiceLock::waitForService, &lock);
  std::unique_lock held(lock.service);
  cvsim::notify(kBoard, kDemotionSelector, 1, {});
  ASSERT_TRUE(lock.waitFor(&ServiceLock::entered));
  // On a thread of its own, so that a blocked opening ends in a timeout here and not in a
  // deadlock.
  std::thread service([&] {
    FOSKRoutingAdaptorSession other(kRoutingPath, &reallocateText, nullptr, nullptr);
    lock.set(&ServiceLock::otherSessionDone);
  });
  // Kept for later: a fatal assertion here would leave the test with threads not yet joined, which
  // ends the process.
  const bool done = lock.waitFor(&ServiceLock::otherSessionDone);
  std::atomic<bool> leftBeforeClosed{false};
  std::thread closer([&] {
    session.reset();
    leftBeforeClosed = lock.left.load();
  });
  // Must come before the joins: the close waits for the function, and the function waits for this
  // lock.
  held.unlock();
  service.join();
  closer.join();
  EXPECT_TRUE(done) << "opening and closing another session waited for the demotion function";
  EXPECT_TRUE(leftBeforeClosed) << "the close returned while the demotion function still ran";
}

TEST_F(DemotionTest, SessionsOnSeveralThreadsEachHearTheirOwn) {
  Demotions second;
  auto first = open(&Demotions::record);
  auto other = std::make_unique<FOSKRoutingAdaptorSession>(kRoutingPath, &reallocateText, &Demotions::record, &second);
  std::vector<std::thread> callers;
  for (int t = 0; t < 4; ++t) {
    callers.emplace_back([&, t] {
      OutText out;
      // Threads 1 and 3 share `first`, 0 and 2 share `other`, so each session is called from two
      // threads while the message arrives.
      auto& session = t % 2 ? *first : *other;
      for (int i = 0; i < 20; ++i) session.getHandledConstraints(&out);
      OutText path;
      EXPECT_EQ(thrownCode([&] { session.getRouteTerminalPath(999, &path); }), -52005);
    });
  }
  cvsim::notify(kBoard, kDemotionSelector, 1, {});  // the newest registration: `other`
  for (auto& caller : callers) caller.join();
  ASSERT_TRUE(second.waitForCount(1));
  EXPECT_EQ(demotions.count(), 0u);
}

}  // namespace
}  // namespace routingtest
