/*
 * Checks the helpers around cJSON: parsing, typed reads, exact and case-ignoring lookups, two
 * kinds of comparison, printing and the owning pointer. Failures are told apart by code, and where
 * several share a code also by the name in the report. Parsed trees are held by a JsonPtr, and the
 * pointers that lookups return are borrowed from that tree.
 */
#include <gtest/gtest.h>

#include <new>

#include "cvjsonconfig/configTestSupport.h"
#include "cvjsonlh/cJSONUtils.h"
#include "cvjsonlh/jsonPtr.h"

namespace {

using cJSONUtils::JsonPtr;
using cvtest::codeOf;
using cvtest::reportOf;

// Empty text and white space alone are refused like broken text, and so is the cut-off literal
// "nul". The result is still wrapped in a JsonPtr, so a wrongly accepted text would not leak.
TEST(JsonUtils, ParseRefusesTextThatIsNotJson) {
  for (const char* text : {"", "   \n\t", "{", "{\"a\":}", "nul"}) {
    EXPECT_EQ(codeOf([&] { JsonPtr root(cJSONUtils::parse(text)); }), -52005) << text;
  }
  EXPECT_NE(reportOf([] { JsonPtr root(cJSONUtils::parse("")); }).find("jsonErrorsInvalidJSON"), std::string::npos);
}

// A lookup in something that is no object gives -52004 and a missing member gives -52006. A read
// of the wrong type also gives -52004, so the report's name is checked to separate it from the
// first case.
TEST(JsonUtils, LookupsAndTypedReadsThrowTheirConstants) {
  JsonPtr root(cJSONUtils::parse(R"({"name":"x","count":5,"flag":true,"list":[1]})"));
  cJSON* list = cJSONUtils::getObjectItem(root.get(), "list");
  EXPECT_EQ(codeOf([&] { cJSONUtils::getObjectItem(list, "a"); }), -52004);
  EXPECT_NE(reportOf([&] { cJSONUtils::getObjectItem(list, "a"); }).find("jsonErrorsNotAnObject"), std::string::npos);
  EXPECT_EQ(codeOf([&] { cJSONUtils::getObjectItem(root.get(), "missing"); }), -52006);
  // This lookup ignores case: "COUNT" finds the member "count".
  cJSON* count = cJSONUtils::getObjectItem(root.get(), "COUNT");
  EXPECT_EQ(codeOf([&] { cJSONUtils::getString(count); }), -52004);
  EXPECT_NE(reportOf([&] { cJSONUtils::getString(count); }).find("jsonErrorsTypeMismatch"), std::string::npos);
  EXPECT_EQ(cJSONUtils::getString(cJSONUtils::getObjectItem(root.get(), "name")), "x");
  EXPECT_TRUE(cJSONUtils::getBool(cJSONUtils::getObjectItem(root.get(), "flag")));
  EXPECT_EQ(codeOf([&] { cJSONUtils::requireArray(count); }), -52004);
  EXPECT_EQ(codeOf([&] { cJSONUtils::requireBool(count); }), -52004);
}

// "MODEL=A" would match either member if case were ignored; the exact lookup returns null instead
// of failing.
TEST(JsonUtils, ExactMemberLookupKeepsCaseTwinsApart) {
  JsonPtr root(cJSONUtils::parse(R"({"Model=A":1,"model=a":2})"));
  EXPECT_EQ(cJSONUtils::findMemberExact(root.get(), "model=a")->valuedouble, 2);
  EXPECT_EQ(cJSONUtils::findMemberExact(root.get(), "Model=A")->valuedouble, 1);
  EXPECT_EQ(cJSONUtils::findMemberExact(root.get(), "MODEL=A"), nullptr);
}

struct EqualsCase {
  const char* a;
  const char* b;
  bool equal;
};

class JsonEquals : public testing::TestWithParam<EqualsCase> {};

// Both directions are checked, since a comparison that only looks for the members of one side in
// the other would accept {"a":1} against {"a":1,"b":2}.
TEST_P(JsonEquals, ComparesDeeply) {
  JsonPtr a(cJSONUtils::parse(GetParam().a));
  JsonPtr b(cJSONUtils::parse(GetParam().b));
  EXPECT_EQ(cJSONUtils::equals(a.get(), b.get()), GetParam().equal);
  EXPECT_EQ(cJSONUtils::equals(b.get(), a.get()), GetParam().equal);
}

// Here member names match regardless of case and order, arrays compare by position, and 1 equals
// 1.0 because both are the same number.
INSTANTIATE_TEST_SUITE_P(Cases, JsonEquals,
                         testing::Values(EqualsCase{R"({"a":1})", R"({"A":1})", true},
                                         EqualsCase{R"({"a":1,"b":2})", R"({"b":2,"a":1})", true},
                                         EqualsCase{"[1,2]", "[2,1]", false}, EqualsCase{"1", "1.0", true},
                                         EqualsCase{"1", "\"1\"", false}, EqualsCase{"[1,2]", "[1,2,3]", false},
                                         EqualsCase{R"({"a":1})", R"({"a":1,"b":2})", false},
                                         EqualsCase{R"({"a":[true,null]})", R"({"a":[true,null]})", true},
                                         EqualsCase{"true", "false", false}));

TEST(JsonUtils, ExactNameEqualityIgnoresOrderButNotCase) {
  const auto equal = [](const char* a, const char* b) {
    JsonPtr left(cJSONUtils::parse(a));
    JsonPtr right(cJSONUtils::parse(b));
    // Asks in both directions, so a TRUE expectation needs both answers to be true.
    return cJSONUtils::equalsWithExactNames(left.get(), right.get()) &&
           cJSONUtils::equalsWithExactNames(right.get(), left.get());
  };
  EXPECT_TRUE(equal(R"({"a":{"x":1},"b":2})", R"({"b":2,"a":{"x":1}})"));
  EXPECT_FALSE(equal(R"({"a":1})", R"({"A":1})"));
  EXPECT_FALSE(equal(R"({"M":{"alias":"u"},"m":{"alias":"l"}})", R"({"m":{"alias":"u"},"M":{"alias":"l"}})"));
  // A search for "M" that ignored case would stop at "m" with "l" and report a difference that
  // does not exist.
  EXPECT_TRUE(equal(R"({"M":{"alias":"u"},"m":{"alias":"l"}})", R"({"m":{"alias":"l"},"M":{"alias":"u"}})"));
  // Both sides have two members, and each "a" on the left finds an "a" on the right; only "b",
  // looked up on the left, shows the difference.
  EXPECT_FALSE(equal(R"({"a":1,"a":1})", R"({"a":1,"b":1})"));
  // Looking up by name alone would compare the second "a", 2, with the first one, 1, so repeated
  // names need their own pairing.
  EXPECT_TRUE(equal(R"({"a":1,"a":2})", R"({"a":1,"a":2})"));
  EXPECT_FALSE(equal("[1,2]", "[2,1]"));
}

// Tabs, line breaks and the order of insertion are fixed here, because the configuration files are
// compared as text.
TEST(JsonUtils, PrintIsCJsonsFormattedText) {
  JsonPtr root(cJSONUtils::createObject());
  cJSONUtils::addItemToObject(root.get(), "n", cJSONUtils::createNumber(7));
  cJSONUtils::addItemToObject(root.get(), "s", cJSONUtils::createString(std::string("t")));
  EXPECT_EQ(cJSONUtils::print(root.get()), "{\n\t\"n\":\t7,\n\t\"s\":\t\"t\"\n}");
}

// After reset the holder owns the second object. After release it holds null and the caller owns
// the object.
TEST(JsonPtr, ResetReleasesAndReleaseGivesUp) {
  JsonPtr holder(cJSONUtils::createObject());
  cJSON* second = cJSONUtils::createObject();
  holder.reset(second);
  EXPECT_EQ(holder.get(), second);
  cJSON* released = holder.release();
  EXPECT_EQ(holder.get(), nullptr);
  // The holder no longer owns the object, so it has to be deleted by hand, and this does not free
  // it twice.
  cJSON_Delete(released);
}

}  // namespace
