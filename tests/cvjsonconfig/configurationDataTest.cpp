/*
 * Checks the in-memory configuration store: adding, finding, removing and cloning entries, and
 * comparing two stores. The tests fill a store through addEntry, which takes a token, the
 * persistent object and a second object, then look at the entries or at the printed devices. Two
 * entry lists go into computeChanges, whose map uses key 1 for added tokens, 2 for removed ones
 * and 3 for changed ones. Failures are compared by their numeric code, so the code is part of what
 * callers may rely on.
 */
#include <gtest/gtest.h>

#include <memory>

#include "cvjsonconfig/changeMap.h"
#include "cvjsonconfig/configTestSupport.h"
#include "cvjsonconfig/configurationData.h"
#include "cvjsonlh/cJSONUtils.h"

namespace {

using cvjsonconfig::ConfigurationData;
using cvtest::codeOf;

// Builds a detached object with an "alias" string as its one member. Nothing here frees it; the
// tests hand it to addEntry and do not delete it afterwards.
cJSON* aliasObject(const char* alias) {
  cJSON* object = cJSON_CreateObject();
  cJSON_AddItemToObject(object, "alias", cJSON_CreateString(alias));
  return object;
}

class ConfigurationDataTest : public testing::Test {
 protected:
  void add(const std::string& token, const char* alias) { data.addEntry(token, aliasObject(alias), cJSON_CreateObject()); }
  std::string printedDevices() { return cJSONUtils::print(data.getObject(cvjsonconfig::kPersistentObject)); }

  ConfigurationData data;
};

// Two entries are added so that a mix-up of their objects would show. Index 2 gives null from both
// the store and the entry instead of failing.
TEST_F(ConfigurationDataTest, EntriesPointAtTheirOwnMembers) {
  add("Model=A", "one");
  add("Model=B", "two");
  const cvjsonconfig::DeviceEntry& entry = data.getEntry("Model=B");
  EXPECT_EQ(cJSONUtils::getString(cJSON_GetObjectItem(entry.getObject(cvjsonconfig::kPersistentObject), "alias")), "two");
  EXPECT_EQ(data.findEntry("Model=C"), nullptr);
  EXPECT_EQ(data.getObject(2), nullptr);
  EXPECT_EQ(entry.getObject(2), nullptr);
}

// The printed text is compared as well as the entry count, because a failed add could otherwise
// leave a second member in the document unnoticed.
TEST_F(ConfigurationDataTest, AddingAPresentTokenFailsAndChangesNothing) {
  add("Model=A", "one");
  const std::string before = printedDevices();
  EXPECT_EQ(codeOf([&] { add("Model=A", "other"); }), -52013);
  EXPECT_EQ(printedDevices(), before);
  EXPECT_EQ(data.getEntries().size(), 1u);
  EXPECT_EQ(codeOf([&] { data.removeEntry("Model=Z"); }), -1074097793);
  EXPECT_EQ(codeOf([&] { data.getEntry("Model=Z"); }), -1074097793);
}

TEST_F(ConfigurationDataTest, CaseTwinsAreDistinctBoards) {
  add("Model=A", "upper");
  add("model=a", "lower");
  // cJSON_GetObjectItem ignores case and would find "Model=A" first, so the removal has to select
  // its member by the exact name.
  data.removeEntry("model=a");
  ASSERT_EQ(data.getEntries().size(), 1u);
  // The twin's own member went, not the first member whose name matches ignoring case.
  const cvjsonconfig::DeviceEntry& kept = data.getEntry("Model=A");
  EXPECT_EQ(cJSONUtils::getString(cJSON_GetObjectItem(kept.getObject(cvjsonconfig::kPersistentObject), "alias")), "upper");
  EXPECT_EQ(printedDevices(), "{\n\t\"Model=A\":\t{\n\t\t\"alias\":\t\"upper\"\n\t}\n}");
  std::unique_ptr<ConfigurationData> copy(data.clone());
  EXPECT_TRUE(cvjsonconfig::computeChanges(data.getEntries(), copy->getEntries()).empty());
}

TEST_F(ConfigurationDataTest, ACopyComparedWithItsSourceHasNoChanges) {
  add("Model=A", "one");
  add("Model=B", "two");
  std::unique_ptr<ConfigurationData> copy(data.clone());
  EXPECT_TRUE(cvjsonconfig::computeChanges(data.getEntries(), copy->getEntries()).empty());
  // Equal entries alone would also hold if both stores shared one document; the clone must have
  // its own.
  EXPECT_NE(copy->getDocument(), data.getDocument());
}

// Model=A is only in the old store (key 2), Model=C only in the new one (key 1), and Model=B is in
// both with alias "two" against "renamed" (key 3).
TEST_F(ConfigurationDataTest, ChangesListAddedRemovedAndChangedBoards) {
  add("Model=A", "one");
  add("Model=B", "two");
  ConfigurationData next;
  next.addEntry("Model=B", aliasObject("renamed"), cJSON_CreateObject());
  next.addEntry("Model=C", aliasObject(""), cJSON_CreateObject());
  const cvjsonconfig::ChangeMap changes = cvjsonconfig::computeChanges(data.getEntries(), next.getEntries());
  EXPECT_EQ(changes, (cvjsonconfig::ChangeMap{{1, {"Model=C"}}, {2, {"Model=A"}}, {3, {"Model=B"}}}));
}

// Both objects hold alias "x" and other 1, but in opposite order. The entry comparison is
// order-sensitive here and reports key 3.
TEST_F(ConfigurationDataTest, SameMembersInAnotherOrderAreAChange) {
  cJSON* first = aliasObject("x");
  cJSON_AddItemToObject(first, "other", cJSON_CreateNumber(1));
  data.addEntry("Model=A", first, cJSON_CreateObject());
  ConfigurationData next;
  cJSON* second = cJSON_CreateObject();
  cJSON_AddItemToObject(second, "other", cJSON_CreateNumber(1));
  cJSON_AddItemToObject(second, "alias", cJSON_CreateString("x"));
  next.addEntry("Model=A", second, cJSON_CreateObject());
  EXPECT_EQ(cvjsonconfig::computeChanges(data.getEntries(), next.getEntries()),
            (cvjsonconfig::ChangeMap{{3, {"Model=A"}}}));
}

// Key 3 starts as "b" and receives "b" and "d", giving "b", "b", "d". Key 2 was absent and is
// created.
TEST(MergeChanges, AppendsKindByKindAndKeepsDuplicates) {
  cvjsonconfig::ChangeMap destination{{1, {"a"}}, {3, {"b"}}};
  cvjsonconfig::mergeChanges(destination, {{2, {"c"}}, {3, {"b", "d"}}});
  EXPECT_EQ(destination, (cvjsonconfig::ChangeMap{{1, {"a"}}, {2, {"c"}}, {3, {"b", "b", "d"}}}));
}

// A missing member gives an empty optional, while a member of another type fails with -52004, so
// callers can tell "not set" from "wrongly set".
TEST(DeviceEntry, GetBoolReadsOnlyBooleans) {
  ConfigurationData data;
  cJSON* persistent = cJSON_CreateObject();
  cJSON_AddItemToObject(persistent, "on", cJSON_CreateTrue());
  cJSON_AddItemToObject(persistent, "text", cJSON_CreateString("x"));
  data.addEntry("Model=A", persistent, cJSON_CreateObject());
  const cvjsonconfig::DeviceEntry& entry = data.getEntry("Model=A");
  EXPECT_EQ(entry.getBool("on", cvjsonconfig::kPersistentObject), std::optional<bool>(true));
  EXPECT_EQ(entry.getBool("absent", cvjsonconfig::kPersistentObject), std::nullopt);
  EXPECT_EQ(codeOf([&] { entry.getBool("text", cvjsonconfig::kPersistentObject); }), -52004);
}

}  // namespace
