/*
 * Checks the two ways a status's JSON report is used: translators append items to it, and
 * mergeInto copies its location into a fixed-size record. Opening the ordered data finds or
 * creates the translator's array inside the report and leaves a cursor on its closing bracket. The
 * append calls then write there and move the cursor along, growing the report when needed. A
 * report that belongs to another translator leaves the cursor null, and the appends then do
 * nothing.
 */
#include <gtest/gtest.h>

#include <string>

#include "errors/status.h"

namespace {

using cverr::Status;
using nCVBREMOS100::tStatus;

constexpr const char* kOrderedFresh =
    R"({"translator":"tavoator_cvmalenoostrau","translator_info":{"is_debug":"0","version":1,"ordered_data":[]}})";

// The code goes in through the constructor and the text after it, since setting an error code
// later could reset the text.
Status withText(int32_t code, const std::string& text) {
  Status status(code);
  status.setJson(text.c_str());
  return status;
}

// The cursor rests on the array's closing bracket, so the first append needs no search.
TEST(OrderedData, AnEmptyReportGetsTheTranslatorAndItsInfo) {
  Status status(-52005);
  cverr::JsonCursor cursor;
  cverr::openOrderedData(cursor, cverr::kTranslator, status);
  ASSERT_NE(cursor.position, nullptr);
  EXPECT_EQ(*cursor.position, ']');
  EXPECT_STREQ(status.json, kOrderedFresh);
}

// The location members are already in the report, so the translator is added behind them. The
// value 4294967295 shows that the number is written as unsigned, and the quotes in the path must
// come out escaped.
TEST(OrderedData, ItemsFollowTheLocationInOrder) {
  static constexpr cverr::SourceLocation kSite{"cvjsonconfig/store.cpp", 61, "cvmalenoostrau",
                                               "cvtavo::kErrorFileTooNewForSoftware"};
  Status status;
  status.setCodeWithLocation(-1074097795, kSite);
  cverr::JsonCursor cursor;
  cverr::openOrderedData(cursor, cverr::kTranslator, status);
  cursor.appendComment("Version check");
  cursor.appendU32Usage("kUsageTypeFileVersion", 4294967295u);
  cursor.appendStringUsage("kUsageTypeFilePath", "/var/a \"b\".config");
  EXPECT_STREQ(status.json,
               R"({"error_constant":"cvtavo::kErrorFileTooNewForSoftware","file":"cvjsonconfig/store.cpp",)"
               R"("line":61,"component":"cvmalenoostrau","translator":"tavoator_cvmalenoostrau",)"
               R"("translator_info":{"is_debug":"0","version":1,"ordered_data":[)"
               R"({"type":"comment","comment":"Version check"},)"
               R"({"type":"usage","usage":"kUsageTypeFileVersion","value":4294967295,"value_type":"uint32_t"},)"
               R"({"type":"usage","usage":"kUsageTypeFilePath","value":"/var/a \"b\".config",)"
               R"("value_type":"string"}]}})");
}

// Opening again must find the existing array and neither add a second translator nor restart the
// list. The second cursor lands behind the first item, which is why a comma appears between them.
TEST(OrderedData, AReopenedReportAppendsToTheSameArray) {
  Status status(-52005);
  cverr::JsonCursor first;
  cverr::openOrderedData(first, cverr::kTranslator, status);
  first.appendComment("one");
  cverr::JsonCursor second;
  cverr::openOrderedData(second, cverr::kTranslator, status);
  second.appendComment("two");
  EXPECT_STREQ(status.json,
               R"({"translator":"tavoator_cvmalenoostrau","translator_info":{"is_debug":"0","version":1,)"
               R"("ordered_data":[{"type":"comment","comment":"one"},{"type":"comment","comment":"two"}]}})");
}

// The array is missing although the info object exists. The standard info and the new array are
// put in front of the member already there, so "x" ends up last and is not lost.
TEST(OrderedData, InfoWithoutItemsGetsTheInfoFirstAndTheArrayAfterIt) {
  Status status = withText(-52005, R"({"translator":"tavoator_cvmalenoostrau","translator_info":{"x":1}})");
  cverr::JsonCursor cursor;
  cverr::openOrderedData(cursor, cverr::kTranslator, status);
  ASSERT_NE(cursor.position, nullptr);
  EXPECT_STREQ(status.json,
               R"({"translator":"tavoator_cvmalenoostrau","translator_info":{"is_debug":"0","version":1,)"
               R"("ordered_data":[],"x":1}})");
}

TEST(OrderedData, TakesACustomInfoWriter) {
  Status status(-52005);
  cverr::JsonCursor cursor;
  // The writer is called with the cursor inside the new info object. It has to store the advanced
  // position back, because the array is written behind whatever it added, and it passes the
  // cursor's own hook on so that a growth reaches the status.
  cverr::openOrderedDataWith(cursor, "mine", status, [](cverr::JsonCursor& at) {
    return at.position = cverr::jsonAddBool(at.position, "flag", true, at.grow);
  });
  EXPECT_STREQ(status.json, R"({"translator":"mine","translator_info":{"flag":true,"ordered_data":[]}})");
}

class ForeignReport : public testing::TestWithParam<const char*> {};

// A report that does not match is left exactly as it was, and the null cursor turns each append
// into a null result without a crash.
TEST_P(ForeignReport, GetsNoItems) {
  Status status = withText(-52005, GetParam());
  cverr::JsonCursor cursor;
  cverr::openOrderedData(cursor, cverr::kTranslator, status);
  EXPECT_EQ(cursor.position, nullptr);
  EXPECT_EQ(cursor.appendComment("c"), nullptr);
  EXPECT_EQ(cursor.appendStringUsage("u", "v"), nullptr);
  EXPECT_EQ(cursor.appendU32Usage("u", 1), nullptr);
  EXPECT_STREQ(status.json, GetParam());
}

// The four mismatches are another name, a longer name that starts with the right one, a translator
// that is no string, and an info that is no object. The second shows that the whole name is
// compared.
INSTANTIATE_TEST_SUITE_P(Texts, ForeignReport,
                         testing::Values(R"({"translator":"other"})", R"({"translator":"tavoator_cvmalenoostrauX"})",
                                         R"({"translator":7})",
                                         R"({"translator":"tavoator_cvmalenoostrau","translator_info":[]})"));

// Each item takes 378 characters, so ten with their commas and the 105 of the fresh report make
// 3894. With terminator and guard that is more than 2048 and less than 4096. The cursor must
// follow the buffer through its moves.
TEST(OrderedData, GrowsTheReportForManyItems) {
  Status status(-52005);
  cverr::JsonCursor cursor;
  cverr::openOrderedData(cursor, cverr::kTranslator, status);
  const std::string value(300, 'p');
  for (int i = 0; i < 10; ++i) ASSERT_NE(cursor.appendStringUsage("kUsageTypeFilePath", value.c_str()), nullptr);
  EXPECT_EQ(status.capacity, 4096u);
  EXPECT_EQ(status.json[status.capacity - 1], 'J');
  const std::string text = status.json;
  size_t count = 0;
  // Searching resumes behind each match, so a run of 300 'p' counts once.
  for (size_t at = text.find(value); at != std::string::npos; at = text.find(value, at + value.size())) ++count;
  EXPECT_EQ(count, 10u);
}

// A report text and the record fields it should produce. The name becomes part of the test's name,
// so it may hold only letters, digits and underscores.
struct Bridge {
  const char* name;
  std::string text;
  std::string component;
  std::string file;
  uint64_t line;
};

class MergeInto : public testing::TestWithParam<Bridge> {};

TEST_P(MergeInto, CopiesTheReportsLocation) {
  const Bridge& bridge = GetParam();
  Status status = withText(-52008, bridge.text);
  tStatus target;
  EXPECT_TRUE(status.mergeInto(target));
  EXPECT_EQ(target.code, -52008);
  EXPECT_EQ(std::string(target.component), bridge.component);
  EXPECT_EQ(std::string(target.file), bridge.file);
  EXPECT_EQ(target.line, bridge.line);
}

// Digits in a repeating pattern, long enough to be cut to 100 characters in the file field.
const std::string kDigits120 = [] {
  std::string text;
  for (int i = 0; i < 120; ++i) text += static_cast<char>('0' + i % 10);
  return text;
}();

// A component keeps its first 9 characters and a file its last 100, both counted in the escaped
// text. In "escapeCutInComponent" the ninth would be a lone backslash, so only 8 remain. In
// "cutAtAnEscape" the text is 19 + 2 + 99 = 120 long, so the last 100 would begin with the second
// half of an escape, and that half is dropped. Members that are missing, of the wrong kind or
// malformed give empty fields.
INSTANTIATE_TEST_SUITE_P(
    Texts, MergeInto,
    testing::Values(
        Bridge{"whole", R"({"component":"cvspira","file":"a/b.cpp","line":17})", "cvspira", "a/b.cpp", 17},
        Bridge{"longComponent", R"({"component":"abcdefghijkl"})", "abcdefghi", "", 0},
        Bridge{"escapedComponent", R"({"component":"a\tb"})", "a\tb", "", 0},
        Bridge{"escapeCutInComponent", R"({"component":"12345678\n"})", "12345678", "", 0},
        Bridge{"longFile", R"({"file":")" + kDigits120 + R"("})", "", kDigits120.substr(20), 0},
        Bridge{"cutAtAnEscape", R"({"file":")" + std::string(19, 'x') + R"(\\)" + std::string(99, 'y') + R"("})",
               "", std::string(99, 'y'), 0},
        Bridge{"escapedFile", R"({"file":"c:\\dir\\f.cpp"})", "", "c:\\dir\\f.cpp", 0},
        Bridge{"missingMembers", R"({"other":1})", "", "", 0},
        Bridge{"wrongKinds", R"({"component":1,"file":[],"line":"9"})", "", "", 0},
        Bridge{"malformed", R"({"component":)", "", "", 0}),
    [](const testing::TestParamInfo<Bridge>& info) { return info.param.name; });

// Success leaves the target alone, and a target that already failed keeps its first error. The
// return value is true even then, so it tells that this status is an error and not that the target
// was changed.
TEST(MergeIntoRule, DoesNothingForSuccessOrAFailedTarget) {
  Status success = withText(0, R"({"file":"x"})");
  tStatus target;
  success.mergeInto(target);
  EXPECT_EQ(target.code, 0);
  EXPECT_STREQ(target.file, "");

  Status error = withText(-52008, R"({"file":"x"})");
  tStatus failed;
  failed.setCode(-52005, "c", "first", 1);
  EXPECT_TRUE(error.mergeInto(failed));
  EXPECT_EQ(failed.code, -52005);
  EXPECT_STREQ(failed.file, "first");
}

// A status that holds no report at all must still pass on its code.
TEST(MergeIntoRule, AStatusWithoutTextGivesAnEmptyLocation) {
  Status status(-52006);
  tStatus target;
  EXPECT_TRUE(status.mergeInto(target));
  EXPECT_EQ(target.code, -52006);
  EXPECT_STREQ(target.component, "");
}

}  // namespace
