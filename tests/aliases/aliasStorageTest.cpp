/*
 * Checks the alias storage directly: snapshots that can be read but not changed, and transactions
 * whose changes reach the file on commit. The fixture builds the layers by hand, from the locked
 * file through the synchronized configuration and its notifier up to the storage. The file starts
 * with two boards that are not present and whose aliases differ only in case.
 */
#include <gtest/gtest.h>

#include <memory>

#include "aliases/aliasTestSupport.h"
#include "halvex/user/aliases/aliasServices.h"

namespace {

using aliastest::codeOf;

// The storage stack of the alias services, without the manager above it.
class AliasStorage : public testing::Test {
 protected:
  // The file is written before the objects over it are built. They are linked by plain pointers,
  // so each has to exist before the next one receives it.
  AliasStorage() : pxiLibrary(pxiStatus) {
    pxiLibrary.loaded = !pxiStatus.isFail();
    aliastest::resetConfiguration(
        R"({"version":1,"devices":{"Model=Gone;Chassis=9;Slot=1":{"alias":"a"},"Model=Away;Chassis=9;Slot=2":{"alias":"A"}}})");
    file = std::make_unique<cvjsonconfig::LockableFile>(aliastest::kConfigurationPath, false);
    configuration = std::make_unique<cvjsonconfig::SynchronizedConfiguration>(file.get(), &iterators, &provider);
    notifier = std::make_unique<cvjsonconfig::ConfigurationChangeNotifier>(configuration.get());
    storage = std::make_unique<cvzeru::AliasStorageJsonconfig>(file.get(), configuration.get(), &iterators, &provider,
                                                               notifier.get());
  }
  // The storage goes first because it was given the notifier, and the notifier goes before the
  // configuration it was built on.
  ~AliasStorage() override {
    storage.reset();
    notifier.reset();
  }

  static constexpr const char* kPresent = "Model=CV PXIe-4522K;Chassis=1;Slot=3";

  // Declaration order matters here: pxiLibrary is constructed with pxiStatus, and the generator,
  // iterators and provider take the addresses of members above them.
  cverr::Status pxiStatus;
  cvzeru::UlmoLibrary pxiLibrary;
  aliastest::ModelNames modelNames;
  cvzeru::PersistentTokenGeneratorPxi generator{&modelNames, &pxiLibrary};
  cvzeru::DeviceIteratorFactoryCustomPersistentToken iterators{cvzeru::kAliasInterfaceClassName, &generator};
  cvzeru::AliasFactoryNone aliasFactory;
  cvjsonconfig::AliasAttributeProvider provider{&aliasFactory};
  std::unique_ptr<cvjsonconfig::LockableFile> file;
  std::unique_ptr<cvjsonconfig::SynchronizedConfiguration> configuration;
  std::unique_ptr<cvjsonconfig::ConfigurationChangeNotifier> notifier;
  std::unique_ptr<cvzeru::AliasStorageJsonconfig> storage;
};

// "Model=Away" sorts before "Model=Gone" although it comes second in the file, so the answer does
// not depend on the file's order. An unknown token, an unused alias and the empty alias answer ""
// rather than failing.
TEST_F(AliasStorage, LookupsOfStoredAliases) {
  std::shared_ptr<cvzeru::IAliasStorageData> snapshot = storage->getSnapshot();
  EXPECT_EQ(snapshot->getAlias("Model=Nowhere"), "");
  EXPECT_EQ(snapshot->getAlias(kPresent), "");
  // Both match ignoring case; the token that sorts first wins.
  EXPECT_EQ(snapshot->getTokenForAlias("a"), "Model=Away;Chassis=9;Slot=2");
  EXPECT_EQ(snapshot->getTokenForAlias("A"), "Model=Away;Chassis=9;Slot=2");
  EXPECT_EQ(snapshot->getTokenForAlias("b"), "");
  EXPECT_EQ(snapshot->getTokenForAlias(""), "");
  // Snapshots refuse changes; setting an alias takes a transaction.
  EXPECT_EQ(codeOf([&] { snapshot->setAlias(kPresent, "x"); }), -63193);
}

TEST_F(AliasStorage, ATransactionWritesOnlyWhenCommitted) {
  std::shared_ptr<cvzeru::IAliasStorageData> before = storage->getSnapshot();
  {
    // Leaving this block destroys the transaction without a commit, which drops "Dropped".
    auto transaction = storage->beginTransaction();
    transaction->getData()->setAlias(kPresent, "Dropped");
    // A token that has no entry and belongs to no present board cannot be given an alias.
    EXPECT_EQ(codeOf([&] { transaction->getData()->setAlias("Model=Nowhere", "x"); }), -1074097793);
  }
  // The present boards' members were written when the transaction opened; the alias was not.
  const std::string file = aliastest::readConfiguration();
  EXPECT_NE(file.find(kPresent), std::string::npos);
  EXPECT_EQ(file.find("Dropped"), std::string::npos);
  {
    auto transaction = storage->beginTransaction();
    transaction->getData()->setAlias(kPresent, "Kept");
    // The clone is taken before the commit and already contains the pending alias, which it keeps
    // afterwards.
    std::shared_ptr<cvzeru::IAliasStorageData> view = transaction->getData()->clone();
    transaction->commit();
    EXPECT_EQ(view->getAlias(kPresent), "Kept");
  }
  EXPECT_NE(aliastest::readConfiguration().find("\"Kept\""), std::string::npos);
  // The snapshot taken at the start still shows the old state after the commit.
  EXPECT_EQ(before->getAlias(kPresent), "");
}

}  // namespace
