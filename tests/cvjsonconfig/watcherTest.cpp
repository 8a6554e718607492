/*
 * Checks that a rewritten configuration file ends up in new snapshots and in handler calls. In the
 * fixture, start() opens the directory monitor and loads the configuration, and watch() then adds
 * the notifier with its handlers and the poller, which takes over the monitor. Reloads happen away
 * from the test thread, so tests wait on a counting handler before they read a snapshot. The last
 * test needs no files: it drives the notifier by hand over a configuration that stays quiet.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "cvjsonconfig/configTestSupport.h"
#include "cvjsonconfig/configuration.h"
#include "cvjsonconfig/configurationChangeNotifier.h"
#include "cvjsonconfig/directoryPoller.h"
#include "cvjsonconfig/quietConfiguration.h"
#include "cvjsonconfig/synchronizedConfiguration.h"
#include "cvjsonlh/cJSONUtils.h"

namespace {

using namespace std::chrono_literals;
using cvjsonconfig::ConfigurationData;
using cvjsonconfig::QuietConfiguration;

const char* const kStored = R"({"version":1,"devices":{"Model=A":{"alias":"Rack1"},"Model=B":{"alias":"Rack2"}}})";

std::string aliasIn(ConfigurationData& data, const char* token) {
  const cJSON* alias =
      cJSON_GetObjectItem(data.getEntry(token).getObject(cvjsonconfig::kPersistentObject), "alias");
  // The marker keeps a missing or non-string alias apart from the aliases the tests write, and
  // avoids building a string from a null pointer.
  return cJSONUtils::isString(alias) ? alias->valuestring : "<none>";
}

class CountingHandler : public cvzeru::IChangeNotificationHandler {
 public:
  void notifyChange() override {
    std::lock_guard hold(mutex_);
    ++calls_;
    changed_.notify_all();
  }
  // The count is a running total, so a call that came before the wait still satisfies it:
  // waitForCalls(1) returns at once when calls_ is already 1. After 20 seconds without enough
  // calls it returns false.
  bool waitForCalls(int count) {
    std::unique_lock hold(mutex_);
    return changed_.wait_for(hold, 20s, [&] { return calls_ >= count; });
  }
  int calls() {
    std::lock_guard hold(mutex_);
    return calls_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int calls_ = 0;
};

class ThrowingHandler : public cvzeru::IChangeNotificationHandler {
 public:
  void notifyChange() override { throw std::runtime_error("handler failed"); }
};

// The constructor writes kStored before start() can run, so the first load finds both devices. A
// test calls start() first and watch() second, because watch() uses the configuration and monitor
// that start() made.
class Watchers : public testing::Test {
 protected:
  Watchers() { cvtest::writeFile(path, kStored); }

  // As the plugin does: the directory is watched from before the first load.
  void start() {
    monitor = std::make_unique<cvspira::DirectoryMonitor>(directory.path().c_str());
    file = std::make_unique<cvjsonconfig::LockableFile>(path, true);
    configuration = std::make_unique<cvjsonconfig::SynchronizedConfiguration>(file.get(), &boards, &provider);
  }
  void watch() {
    notifier = std::make_unique<cvjsonconfig::ConfigurationChangeNotifier>(configuration.get());
    for (auto* handler : handlers) notifier->addHandler(handler);
    // The monitor moves into the poller, so changes it has gathered since start() go along with
    // it.
    poller = std::make_unique<cvjsonconfig::DirectoryPoller>(configuration.get(), std::move(monitor));
  }
  // What an alias transaction of another thread or process does.
  void setAliasThroughAPass(const char* token, const char* alias) {
    std::unique_ptr<cvjsonconfig::DeviceIteratorInterface> iterator(boards.createIterator());
    // The null last argument leaves the pass without an observer, so the configuration under test
    // can learn of this commit only through the file.
    cvjsonconfig::Configuration pass(file.get(), iterator.get(), &provider, nullptr);
    // cJSON takes ownership of the new string item and frees the one it replaces, so neither is
    // deleted here.
    cJSON_ReplaceItemInObject(pass.getData().getEntry(token).getObject(cvjsonconfig::kPersistentObject), "alias",
                              cJSON_CreateString(alias));
    pass.commit();
  }
  std::string snapshotAlias(const char* token) {
    std::unique_ptr<ConfigurationData> snapshot(configuration->getSnapshot());
    return aliasIn(*snapshot, token);
  }

  // The poller and notifier hold plain pointers to the configuration and must go before it.
  // Leaving this to member order would also destroy counting first, while the notifier could still
  // call it.
  ~Watchers() override {
    poller.reset();
    notifier.reset();
    configuration.reset();
  }

  cvtest::ScratchDirectory directory;
  std::string path = directory / "cvmalenoostra.config";
  cvtest::TokenListFactory boards;
  cvtest::EmptyAliasProvider provider;
  std::unique_ptr<cvspira::DirectoryMonitor> monitor;
  std::unique_ptr<cvjsonconfig::LockableFile> file;
  std::unique_ptr<cvjsonconfig::SynchronizedConfiguration> configuration;
  std::unique_ptr<cvjsonconfig::ConfigurationChangeNotifier> notifier;
  std::unique_ptr<cvjsonconfig::DirectoryPoller> poller;
  CountingHandler counting;
  // Read by watch() when it registers handlers, so a test that wants others must replace the list
  // before that call.
  std::vector<cvzeru::IChangeNotificationHandler*> handlers{&counting};
};

TEST_F(Watchers, ACommittedChangeReachesTheSnapshotAndTheHandlers) {
  start();
  watch();
  std::unique_ptr<ConfigurationData> before(configuration->getSnapshot());
  setAliasThroughAPass("Model=A", "Lab");
  ASSERT_TRUE(counting.waitForCalls(1));
  EXPECT_EQ(snapshotAlias("Model=A"), "Lab");
  // A copy taken earlier does not follow.
  EXPECT_EQ(aliasIn(*before, "Model=A"), "Rack1");
}

TEST_F(Watchers, AThrowingHandlerDoesNotStopTheNextOne) {
  ThrowingHandler throwing;
  // The throwing handler is registered ahead of the counting one, so the count shows whether the
  // round went on after the exception.
  handlers = {&throwing, &counting};
  start();
  watch();
  setAliasThroughAPass("Model=B", "Other");
  ASSERT_TRUE(counting.waitForCalls(1));
  // A second change shows that the notifier also survives for later rounds.
  setAliasThroughAPass("Model=B", "Again");
  EXPECT_TRUE(counting.waitForCalls(2));
}

TEST_F(Watchers, IdenticalAndInvalidRewritesNotifyNobody) {
  start();
  watch();
  // Same text as the file holds after the first pass.
  cvtest::writeFileLocked(path, cvtest::readFile(path));
  cvtest::writeFileLocked(path, "{\"version\":");
  // The valid rewrite comes last as an end mark: once its call arrives, the two earlier writes
  // have had their chance to cause one.
  cvtest::writeFileLocked(path, R"({"version":1,"devices":{"Model=A":{"alias":"Later"},"Model=B":{"alias":"Rack2"}}})");
  ASSERT_TRUE(counting.waitForCalls(1));
  EXPECT_EQ(snapshotAlias("Model=A"), "Later");
  // Poller and notifier are destroyed before the count is read, so no late call can slip in after
  // the check.
  poller.reset();
  notifier.reset();
  EXPECT_EQ(counting.calls(), 1);
}

TEST_F(Watchers, AnInvalidFileKeepsTheLastGoodSnapshot) {
  start();
  configuration->requestUpdate();
  cvtest::writeFileLocked(path, "not json");
  watch();
  // The reloads fail; a valid write is taken in normally afterwards.
  EXPECT_EQ(snapshotAlias("Model=A"), "Rack1");
  cvtest::writeFileLocked(path, R"({"version":1,"devices":{"Model=A":{"alias":"Fixed"}}})");
  ASSERT_TRUE(counting.waitForCalls(1));
  EXPECT_EQ(snapshotAlias("Model=A"), "Fixed");
}

TEST_F(Watchers, AChangeBetweenTheFirstLoadAndThePollerIsNotMissed) {
  start();
  // Written after the monitor exists but before any poller reads it, so the change has to wait in
  // the monitor until watch().
  cvtest::writeFileLocked(path, R"({"version":1,"devices":{"Model=A":{"alias":"Early"},"Model=B":{"alias":"Rack2"}}})");
  watch();
  ASSERT_TRUE(counting.waitForCalls(1));
  EXPECT_EQ(snapshotAlias("Model=A"), "Early");
}

TEST_F(Watchers, StopBeforeTheFirstWaitEndsItAtOnce) {
  start();
  configuration->stop();
  cvjsonconfig::ChangeMap changes;
  // Without a remembered stop this call would block for good, as nothing else here would end it.
  EXPECT_FALSE(configuration->waitForChanges(changes));
  EXPECT_TRUE(changes.empty());
}

TEST_F(Watchers, UpdateFromAnObservedPassQueuesItsChanges) {
  start();
  {
    std::unique_ptr<cvjsonconfig::DeviceIteratorInterface> iterator(boards.createIterator());
    // This pass gets the configuration as its observer. No poller or notifier runs, so the change
    // must reach the queue through the commit itself.
    cvjsonconfig::Configuration pass(file.get(), iterator.get(), &provider, configuration.get());
    pass.getData().removeEntry("Model=B");
    pass.commit();
  }
  cvjsonconfig::ChangeMap changes;
  ASSERT_TRUE(configuration->waitForChanges(changes));
  // The removal is queued under key 2, with the token as its only entry.
  EXPECT_EQ(changes, (cvjsonconfig::ChangeMap{{2, {"Model=B"}}}));
}

// Changes the notifier's handler list from inside a notification, so the notifier must cope with
// that without deadlock or a broken walk.
class RemovingHandler : public cvzeru::IChangeNotificationHandler {
 public:
  void notifyChange() override {
    ++calls;
    notifier->removeHandler(this);
  }
  cvjsonconfig::ConfigurationChangeNotifier* notifier = nullptr;
  int calls = 0;
};

// Adding twice two times gives one call per round but needs two removals. Round one brings its
// count to 1, one removal leaves it registered, round two makes 2, and after the second removal
// round three adds nothing. The other handler drops out in round one and stays at 1, and removing
// it again is harmless.
TEST(ChangeNotifier, HandlersAreCountedAndMayRemoveThemselves) {
  QuietConfiguration configuration;
  cvjsonconfig::ConfigurationChangeNotifier notifier(&configuration);
  CountingHandler twice;
  RemovingHandler once;
  once.notifier = &notifier;
  notifier.addHandler(&twice);
  notifier.addHandler(&once);
  notifier.addHandler(&twice);
  notifier.addHandler(nullptr);
  notifier.notifyHandlers();
  notifier.removeHandler(&twice);
  notifier.notifyHandlers();
  EXPECT_EQ(twice.calls(), 2);
  notifier.removeHandler(&twice);
  notifier.removeHandler(&once);
  notifier.notifyHandlers();
  EXPECT_EQ(twice.calls(), 2);
  EXPECT_EQ(once.calls, 1);
}

}  // namespace
