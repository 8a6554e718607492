/*
 * Checks a JSON scanner that works in place on terminated text. Scanning a value returns the
 * position behind it and fills an info record; on failure it returns null and the record holds an
 * error number and position. Member and element iteration build on this: the caller scans each
 * value and hands its end to the next step. Strings and keys stay raw, with escapes intact, until
 * they are decoded or compared. Most cases are tables of literal text whose offsets are counted by
 * hand, so editing a text means recounting.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

#include "errors/jsonScanner.h"

namespace {

using cverr::JsonValueInfo;

struct Scan {
  const char* text;
  int32_t kind;
  // Includes leading whitespace but not what follows the value: " true," gives 5.
  size_t consumed;  // bytes up to the returned position
};

class JsonScanValue : public testing::TestWithParam<Scan> {};

TEST_P(JsonScanValue, ScansOneValueOfItsKind) {
  const Scan& scan = GetParam();
  JsonValueInfo info;
  const char* end = cverr::jsonScanValue(scan.text, info);
  // Fatal, since the subtraction below needs a real end position.
  ASSERT_NE(end, nullptr) << scan.text << " error " << info.error;
  EXPECT_EQ(info.kind, scan.kind);
  EXPECT_EQ(static_cast<size_t>(end - scan.text), scan.consumed);
}

// Scanning stops at the first byte that cannot belong to the value, as at the x after seven bytes
// of -0.5e+3x. Leading zeros are accepted, and a two-byte UTF-8 character counts as two.
INSTANTIATE_TEST_SUITE_P(
    Kinds, JsonScanValue,
    testing::Values(Scan{"null", cverr::kJsonKindNull, 4}, Scan{" true,", cverr::kJsonKindBoolean, 5},
                    Scan{"false", cverr::kJsonKindBoolean, 5}, Scan{"-0.5e+3x", cverr::kJsonKindNumber, 7},
                    Scan{"010", cverr::kJsonKindNumber, 3}, Scan{"\"a\\u00e9\\n\"", cverr::kJsonKindString, 11},
                    Scan{"\t\r\n[1, [2], {}]", cverr::kJsonKindArray, 15},
                    Scan{R"({"a" : {"b":[null]} , "c":"d"} tail)", cverr::kJsonKindObject, 30},
                    Scan{"\"\xc3\xa9\"", cverr::kJsonKindString, 4}));

TEST(JsonScanInfo, DescribesStringsNumbersAndBooleans) {
  JsonValueInfo info;
  const char* text = R"("a\"b")";
  cverr::jsonScanValue(text, info);
  EXPECT_EQ(info.start, text + 1);
  // The length counts raw characters between the quotes: a, backslash, quote and b make 4,
  // although the decoded text has 3.
  EXPECT_EQ(info.length, 4u);

  cverr::jsonScanValue(" 12.5]", info);
  EXPECT_EQ(info.length, 4u);
  EXPECT_TRUE(info.hasFraction);
  cverr::jsonScanValue("7e2", info);
  // An exponent alone sets the flag, even where the value, 700, is whole.
  EXPECT_TRUE(info.hasFraction);
  cverr::jsonScanValue("-12", info);
  EXPECT_FALSE(info.hasFraction);

  cverr::jsonScanValue("true", info);
  EXPECT_TRUE(info.boolean);
  const char* array = " [1]";
  cverr::jsonScanValue(array, info);
  // Points at the bracket itself, behind the leading space.
  EXPECT_EQ(info.bracket, array + 1);
}

struct Malformed {
  const char* text;
  int32_t error;
  size_t position;
};

class JsonScanError : public testing::TestWithParam<Malformed> {};

// The position is a byte offset from the start of the whole text, also for faults inside nested
// containers.
TEST_P(JsonScanError, ReportsTheErrorNumberAndPosition) {
  const Malformed& malformed = GetParam();
  JsonValueInfo info;
  EXPECT_EQ(cverr::jsonScanValue(malformed.text, info), nullptr);
  EXPECT_EQ(info.kind, cverr::kJsonKindError);
  EXPECT_EQ(info.error, malformed.error) << malformed.text;
  EXPECT_EQ(static_cast<size_t>(info.errorPosition - malformed.text), malformed.position) << malformed.text;
}

// A malformed number or word is reported at its first character, so "1." gives 0, while a bad
// escape is reported at its backslash. Inner errors pass outward unchanged: in [1,{"b":[tru]}] the
// result is error 2 at offset 9, the t, and not an error of the enclosing array.
INSTANTIATE_TEST_SUITE_P(
    Errors, JsonScanError,
    testing::Values(Malformed{"", 1, 0}, Malformed{"  \n", 1, 3}, Malformed{"\"abc", 2, 4},
                    Malformed{"\"a\tb\"", 2, 2}, Malformed{"\"a\\", 2, 3}, Malformed{"x", 2, 0},
                    Malformed{"-", 2, 0}, Malformed{"1.", 2, 0}, Malformed{"1e", 2, 0}, Malformed{"tru", 2, 0},
                    Malformed{"{", 3, 1}, Malformed{"{\"a\":1", 3, 6}, Malformed{"{1:2}", 3, 1},
                    Malformed{"[", 4, 1}, Malformed{"[1", 4, 2}, Malformed{"{\"a\" 1}", 5, 5},
                    Malformed{"{\"a\":1 \"b\":2}", 6, 7}, Malformed{"[1 2]", 6, 3}, Malformed{"\"\\q\"", 7, 1},
                    Malformed{"\"\\u12g4\"", 7, 1}, Malformed{"{\"a\":1,}", 8, 7}, Malformed{"[1, ]", 8, 4},
                    Malformed{"{\"a\":}", 2, 5}, Malformed{"[1,{\"b\":[tru]}]", 2, 9}));

// The bound keeps hostile nesting from using up the call stack. Brackets at offsets 0 to
// kJsonMaxDepth - 1 are accepted, so the first one refused is at offset kJsonMaxDepth.
TEST(JsonScanDepth, RejectsNestingBeyondTheBoundWithoutExhaustingTheStack) {
  const std::string deep(200000, '[');
  JsonValueInfo info;
  EXPECT_EQ(cverr::jsonScanValue(deep.c_str(), info), nullptr);
  EXPECT_EQ(info.error, cverr::kJsonErrorBadArray);
  EXPECT_EQ(info.errorPosition, deep.c_str() + cverr::kJsonMaxDepth);

  // The same limit applies to objects, but the error names the kind of container that went too
  // deep.
  std::string objects;
  for (int i = 0; i < 100000; ++i) objects += "{\"a\":";
  EXPECT_EQ(cverr::jsonScanValue(objects.c_str(), info), nullptr);
  EXPECT_EQ(info.error, cverr::kJsonErrorBadObject);
}

// Exactly kJsonMaxDepth levels must still scan, which pins the limit from the other side.
TEST(JsonScanDepth, AcceptsNestingUpToTheBound) {
  const std::string nested = std::string(cverr::kJsonMaxDepth, '[') + std::string(cverr::kJsonMaxDepth, ']');
  JsonValueInfo info;
  EXPECT_EQ(cverr::jsonScanValue(nested.c_str(), info), nested.c_str() + nested.size());
}

// Returns the bracket's own position, not the one behind it, and does not read the contents, so
// unclosed text is fine.
TEST(JsonScanShallow, StopsAtTheOpeningBracket) {
  const char* text = " {\"never\": scanned";
  JsonValueInfo info;
  EXPECT_EQ(cverr::jsonScanValueShallow(text, info), text + 1);
  EXPECT_EQ(info.kind, cverr::kJsonKindObject);
  const char* open = "[";
  EXPECT_EQ(cverr::jsonScanValueShallow(open, info), open);
  EXPECT_EQ(info.kind, cverr::kJsonKindArray);
}

TEST(JsonFindMember, FindsTheFirstMemberByItsUnescapedName) {
  const char* text = R"( {"a":1, "b":{"a":2}, "c\u0041":"x", "b":3})";
  // The result points into the original text and runs on to its end, hence the explicit seven
  // bytes.
  EXPECT_EQ(std::string(cverr::jsonFindMember(text, "b"), 7), R"({"a":2})");
  EXPECT_EQ(*cverr::jsonFindMember(text, "a"), '1');
  EXPECT_EQ(*cverr::jsonFindMember(text, "cA"), '"');
  EXPECT_EQ(cverr::jsonFindMember(text, "d"), nullptr);
  EXPECT_EQ(cverr::jsonFindMember("[1]", "a"), nullptr);
  // The search has to scan past each earlier value, so a malformed one hides the members behind
  // it.
  EXPECT_EQ(cverr::jsonFindMember(R"({"a":tru,"b":1})", "b"), nullptr);
  EXPECT_EQ(cverr::jsonFindMember(nullptr, "b"), nullptr);
}

TEST(JsonGetters, FallBackForOtherKinds) {
  size_t length = 0;
  const char* end = nullptr;
  const char* value = R"("ab\"c",)";
  // The string is returned in place, without its quotes and still escaped; its end is not marked
  // by a terminator, so the length of 5 must be used.
  EXPECT_EQ(cverr::jsonGetString(value, "fb", &length, &end), value + 1);
  EXPECT_EQ(length, 5u);
  EXPECT_EQ(end, value + 7);
  EXPECT_STREQ(cverr::jsonGetString("12", "fb", &length, &end), "fb");
  // The fallback reports its own length and a null end, which tells the caller that the value was
  // not a string.
  EXPECT_EQ(length, 2u);
  EXPECT_EQ(end, nullptr);

  EXPECT_EQ(cverr::jsonGetInt(" -42}", 5, &end), -42);
  EXPECT_EQ(*end, '}');
  EXPECT_EQ(cverr::jsonGetInt("\"7\"", 5, &end), 5);
  EXPECT_EQ(end, nullptr);
  // A valid number outside the int32 range also yields the fallback.
  EXPECT_EQ(cverr::jsonGetInt("1e10", 5, &end), 5);
}

struct Number {
  const char* text;
  bool int32Ok;
  int32_t int32;
  bool uint32Ok;
  uint32_t uint32;
};

class JsonNumber : public testing::TestWithParam<Number> {};

// The two conversions are judged separately, as many values fit only one of the types. The output
// is compared only when the conversion reports success.
TEST_P(JsonNumber, ReadsInRangeValuesAndRefusesTheRest) {
  const Number& number = GetParam();
  JsonValueInfo info;
  ASSERT_NE(cverr::jsonScanValue(number.text, info), nullptr);
  int32_t asInt = 0;
  uint32_t asUInt = 0;
  EXPECT_EQ(cverr::jsonNumberToInt32(info, asInt), number.int32Ok) << number.text;
  if (number.int32Ok) {
    EXPECT_EQ(asInt, number.int32) << number.text;
  }
  EXPECT_EQ(cverr::jsonNumberToUInt32(info, asUInt), number.uint32Ok) << number.text;
  if (number.uint32Ok) {
    EXPECT_EQ(asUInt, number.uint32) << number.text;
  }
}

// Fractions are cut toward zero, so -2.9 gives -2. For uint32 the notation matters: plain integers
// out of range, such as -1 or 4294967296, are refused, but with a fraction or exponent the value
// wraps modulo 2^32. Thus 1e10 gives 10000000000 - 2 * 4294967296 = 1410065408, and -2.9 gives
// 0xFFFFFFFE. Magnitudes beyond a signed 64-bit integer, such as 1e19, are refused.
INSTANTIATE_TEST_SUITE_P(
    Values, JsonNumber,
    testing::Values(Number{"010", true, 10, true, 10}, Number{"2.9e1", true, 29, true, 29},
                    Number{"-2.9", true, -2, true, 0xFFFFFFFEu}, Number{"0.99", true, 0, true, 0},
                    Number{"2147483647", true, 2147483647, true, 2147483647u},
                    Number{"-2147483648", true, -2147483647 - 1, false, 0},
                    Number{"2147483648", false, 0, true, 2147483648u},
                    Number{"4294967295", false, 0, true, 4294967295u}, Number{"4294967296", false, 0, false, 0},
                    Number{"-1", true, -1, false, 0}, Number{"1e10", false, 0, true, 1410065408u},
                    Number{"2147483647.9", true, 2147483647, true, 2147483647u},
                    Number{"-2147483649.0", false, 0, true, 2147483647u}, Number{"1e19", false, 0, false, 0},
                    Number{"-9.3e18", false, 0, false, 0}, Number{"1e400", false, 0, false, 0},
                    Number{"99999999999999999999999", false, 0, false, 0}, Number{"-0", true, 0, false, 0}));

// In a locale with a decimal comma, strtod stops at the point, so conversion must not depend on
// the process locale.
TEST(JsonNumberLocale, ADecimalCommaLocaleReadsTheSame) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because a later setlocale call may overwrite the returned string.
  const std::string saved = previous ? previous : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE")) {
    GTEST_SKIP() << "no decimal-comma locale on this machine";
  }
  JsonValueInfo info;
  cverr::jsonScanValue("12.75", info);
  int32_t value = 0;
  EXPECT_TRUE(cverr::jsonNumberToInt32(info, value));
  EXPECT_EQ(value, 12);
  // The locale belongs to the whole process and would leak into later tests.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(JsonNumberInfo, RefusesWhatIsNotANumber) {
  JsonValueInfo info;
  cverr::jsonScanValue("\"12\"", info);
  int32_t value = 0;
  EXPECT_FALSE(cverr::jsonNumberToInt32(info, value));
}

// The loop step expects the end of the current value, so the body replaces value with the scan
// result. Keys come back raw, which is why the newline escape stays two characters.
TEST(JsonMembers, IterateInOrder) {
  const char* text = R"({ "a" : 1 , "b\n":[2] })";
  cverr::JsonRawText key;
  bool found = false;
  std::string seen;
  for (const char* value = cverr::jsonFirstMember(text, key, found); found;
       value = cverr::jsonNextMember(value, key, found)) {
    seen += std::string(key.start, key.length) + "=";
    JsonValueInfo info;
    value = cverr::jsonScanValue(value, info);
    ASSERT_NE(value, nullptr);
  }
  EXPECT_EQ(seen, "a=b\\n=");
}

// The result is not null although there is no member: null means malformed text, while found set
// to false with a position means a proper end. That position, offset 4, lies just behind the
// brace.
TEST(JsonMembers, AnEmptyObjectEndsAfterItsBrace) {
  cverr::JsonRawText key;
  bool found = true;
  const char* text = " { } x";
  EXPECT_EQ(cverr::jsonFirstMember(text, key, found), text + 4);
  EXPECT_FALSE(found);
}

// The optional last argument separates the causes behind the same null result, such as a missing
// comma or a comma before the closing brace.
TEST(JsonMembers, ReportsWhatFollowsAValue) {
  cverr::JsonRawText key;
  bool found = true;
  JsonValueInfo error;
  EXPECT_EQ(cverr::jsonNextMember(" ]", key, found, &error), nullptr);
  EXPECT_EQ(error.error, cverr::kJsonErrorMissingComma);
  EXPECT_EQ(cverr::jsonNextMember(", }", key, found, &error), nullptr);
  EXPECT_EQ(error.error, cverr::kJsonErrorCommaBeforeClose);
  EXPECT_EQ(cverr::jsonFirstMember("{\"a\" 1}", key, found, &error), nullptr);
  EXPECT_EQ(error.error, cverr::kJsonErrorMissingColon);
  EXPECT_EQ(cverr::jsonFirstMember("[]", key, found, &error), nullptr);
  EXPECT_EQ(error.error, cverr::kJsonErrorBadObject);
}

TEST(JsonElements, IterateInOrder) {
  const char* text = "[ 1, \"two\" ,[3] ]";
  std::string seen;
  for (const char* element = cverr::jsonFirstElement(text); element;) {
    // Returned positions already skip whitespace, so each slice up to the scanned end is the bare
    // element.
    JsonValueInfo info;
    const char* end = cverr::jsonScanValue(element, info);
    ASSERT_NE(end, nullptr);
    seen += std::string(element, end) + ";";
    element = cverr::jsonNextElement(end);
  }
  EXPECT_EQ(seen, "1;\"two\";[3];");
  // Element iteration has no found flag: an empty array, another kind of value and the end of the
  // array all give null.
  EXPECT_EQ(cverr::jsonFirstElement("[ ]"), nullptr);
  EXPECT_EQ(cverr::jsonFirstElement("{}"), nullptr);
  EXPECT_EQ(cverr::jsonNextElement(" ]"), nullptr);
}

// The result is the closing bracket itself, here offset 18; the brace inside the string at offset
// 14 must not count. Text that does not begin directly with a bracket gives null, even if only a
// space comes first.
TEST(JsonContainerEnd, FindsTheClosingBracket) {
  const char* text = R"({"a":[1,{"b":"}"}]} rest)";
  EXPECT_EQ(cverr::jsonContainerEnd(text), text + 18);
  EXPECT_EQ(cverr::jsonContainerEnd(" {}"), nullptr);
  EXPECT_EQ(cverr::jsonContainerEnd("{\"a\":1"), nullptr);
  EXPECT_EQ(cverr::jsonContainerEnd("\"x\""), nullptr);
}

// The bytes hold what was decoded before a bad escape; complete tells whether the input was
// decoded to its end.
struct Unescape {
  const char* raw;
  std::string bytes;
  bool complete;
};

class JsonUnescape : public testing::TestWithParam<Unescape> {};

TEST_P(JsonUnescape, DecodesEscapesToUtf8) {
  const Unescape& unescape = GetParam();
  char buffer[64];
  char* end = cverr::jsonUnescapeTo(unescape.raw, std::strlen(unescape.raw), buffer);
  EXPECT_EQ(end != nullptr, unescape.complete) << unescape.raw;
  // Reading the buffer as a C string also checks that a terminator is written when decoding fails.
  EXPECT_EQ(std::string(buffer), unescape.bytes) << unescape.raw;
  if (end) {
    EXPECT_EQ(end, buffer + unescape.bytes.size());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Escapes, JsonUnescape,
    testing::Values(Unescape{R"(plain)", "plain", true}, Unescape{R"(\"\/\\\b\f\n\r\t)", "\"/\\\b\f\n\r\t", true},
                    Unescape{R"(\u0041\u00E9\u20ac)", "A\xc3\xa9\xe2\x82\xac", true},
                    Unescape{R"(\ud83d\ude00)", "\xf0\x9f\x98\x80", true},
                    Unescape{R"(a\ud83d)", "a", false}, Unescape{R"(a\ud83dxx)", "a", false},
                    Unescape{R"(x\q)", "x", false}, Unescape{R"(x\u12)", "x", false},
                    Unescape{R"(x\)", "x", false}, Unescape{R"(\u0000z)", "", false},
                    Unescape{R"(\udbff\udfff)", "\xf4\x8f\xbf\xbf", true}));

TEST(JsonUnescaperNext, YieldsBytesOneAtATime) {
  const char* raw = R"(a\u00e9)";
  cverr::JsonUnescaper unescaper(raw, std::strlen(raw));
  EXPECT_EQ(unescaper.next(), 'a');
  EXPECT_EQ(unescaper.next(), '\xc3');
  // The escape has been read, but its second UTF-8 byte is still pending, so this is not yet the
  // end.
  EXPECT_FALSE(unescaper.atEnd());
  EXPECT_EQ(unescaper.next(), '\xa9');
  EXPECT_TRUE(unescaper.atEnd());
  // Reading past the end keeps to a zero result, so atEnd is what tells the state.
  EXPECT_EQ(unescaper.next(), 0);
}

// The length counts raw characters: a, backslash, t and b make 4. A key that is only a prefix, or
// only longer, does not match.
TEST(JsonKeyEquals, ComparesTheUnescapedBytes) {
  const char* raw = R"(a\tb)";
  EXPECT_TRUE(cverr::jsonKeyEquals("a\tb", raw, 4));
  EXPECT_FALSE(cverr::jsonKeyEquals("a\tbc", raw, 4));
  EXPECT_FALSE(cverr::jsonKeyEquals("a\t", raw, 4));
  // The decoded part equals the key, but the bad escape after it must still make the comparison
  // fail.
  EXPECT_FALSE(cverr::jsonKeyEquals("a", R"(a\q)", 3));
  EXPECT_TRUE(cverr::jsonKeyEquals("", "", 0));
}

}  // namespace
