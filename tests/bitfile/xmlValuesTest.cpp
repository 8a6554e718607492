// The value functions, the nesting scan and the printer on small texts.
#include <gtest/gtest.h>

#include "bitfileTestSupport.h"
#include "halvex/user/bitfile/bitfileStatusCodes.h"
#include "halvex/user/bitfile/xmlEntities.h"
#include "halvex/user/bitfile/xmlNesting.h"
#include "halvex/user/bitfile/xmlPrinter.h"
#include "halvex/user/bitfile/xmlValues.h"

namespace {

using namespace cvzeru::bitfilexml;
using bitfiletest::codeOf;
constexpr int32_t kMalformed = cvzeru::kBitfileErrorMalformed;

// The ampersand entity must be decoded last. "&amp;lt;" then becomes "&lt;" and stays so; decoding
// the ampersand first would leave a new "&lt;" that turns into "<". Numeric references and
// entities without a semicolon are left as they are.
TEST(Entities, DecodedOneKindAfterTheOtherInTheFixedOrder) {
  const struct {
    const char* raw;
    const char* decoded;
  } kCases[] = {
      {"plain", "plain"},           {"&lt;&gt;&apos;&quot;&amp;", "<>'\"&"}, {"&amp;lt;", "&lt;"},
      {"&amp;amp;", "&amp;"},       {"&#65;&#x41;", "&#65;&#x41;"},           {"a & b", "a & b"},
      {"&lt", "&lt"},               {"&&lt;;", "&<;"},                        {"", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(decodeEntities(c.raw), c.decoded) << c.raw;
}

// Keeps a text together with the document parsed from it. The parsed nodes refer to the characters
// of the text, so text must be declared before document: it is then built first and destroyed
// last.
struct ParsedText {
  explicit ParsedText(const std::string& xml) : text(xml), document(text) {}
  std::string text;
  XmlDocument document;
};

std::string element(const std::string& value) { return "<v>" + value + "</v>"; }

// Reads each text as unsigned and as signed. Reading stops at the first character that doesn't fit
// the base, so "08" is octal 0 and "0x" gives 0. A negative number is refused as unsigned instead
// of wrapping, and values beyond the range are refused as well. References such as "&#52;" are not
// decoded first.
TEST(Numbers, AutomaticBaseRangesAndSigns) {
  const struct {
    const char* text;
    int32_t u32Code;
    uint32_t u32;
    int32_t i32Code;
    int32_t i32;
  } kCases[] = {
      {"0", 0, 0, 0, 0},
      {"42", 0, 42, 0, 42},
      {"0x2A", 0, 42, 0, 42},
      {"0X2a", 0, 42, 0, 42},
      {"052", 0, 42, 0, 42},
      {"  42", 0, 42, 0, 42},
      {"42abc", 0, 42, 0, 42},
      {"+42", 0, 42, 0, 42},
      {"08", 0, 0, 0, 0},
      {"0x", 0, 0, 0, 0},
      {"-42", kMalformed, 0, 0, -42},
      {"-0x10", kMalformed, 0, 0, -16},
      {"4294967295", 0, 4294967295u, kMalformed, 0},
      {"4294967296", kMalformed, 0, kMalformed, 0},
      {"0xFFFFFFFF", 0, 0xFFFFFFFFu, kMalformed, 0},
      {"2147483647", 0, 2147483647u, 0, 2147483647},
      {"-2147483648", kMalformed, 0, 0, INT32_MIN},
      {"-2147483649", kMalformed, 0, kMalformed, 0},
      {"", kMalformed, 0, kMalformed, 0},
      {"abc", kMalformed, 0, kMalformed, 0},
      {"- 1", kMalformed, 0, kMalformed, 0},
      {"&#52;2", kMalformed, 0, kMalformed, 0},
      {"&#x20;1", kMalformed, 0, kMalformed, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    ParsedText parsed(element(c.text));
    uint32_t u32 = 0;
    int32_t i32 = 0;
    EXPECT_EQ(codeOf([&] { u32 = getNodeU32(parsed.document.root()); }), c.u32Code);
    EXPECT_EQ(codeOf([&] { i32 = getNodeI32(parsed.document.root()); }), c.i32Code);
    // When an error is expected, the variable still holds its initial 0, so there is no result to
    // compare.
    if (c.u32Code == 0) {
      EXPECT_EQ(u32, c.u32);
    }
    if (c.i32Code == 0) {
      EXPECT_EQ(i32, c.i32);
    }
  }
}

TEST(Numbers, SixtyFourBitsAndEntitiesBeforeTheNumber) {
  ParsedText big(element("0xFFFFFFFFFFFFFFFF"));
  EXPECT_EQ(getNodeU64(big.document.root()), UINT64_MAX);
  // This is 2^64, one more than the largest value, and must be refused rather than clamped to
  // UINT64_MAX.
  ParsedText tooBig(element("18446744073709551616"));
  EXPECT_EQ(codeOf([&] { getNodeU64(tooBig.document.root()); }), kMalformed);
  ParsedText negative(element("-1"));
  EXPECT_EQ(codeOf([&] { getNodeU64(negative.document.root()); }), kMalformed);
}

// With a name, requireChild returns the first match, so "b" gives 2 and not 3. Without one, it
// returns the first child element and skips the text before it, here x. Names are compared by
// case, and a missing child or attribute throws.
TEST(Children, RequiredChildrenAndAttributesByExactName) {
  ParsedText parsed("<r a='1'>text<x/><b>2</b><b>3</b></r>");
  const Node* root = parsed.document.root();
  EXPECT_EQ(getNodeText(requireChild(root, "b")), "2");
  // The name is not zero-terminated inside the text, so the string must be built with its size.
  EXPECT_EQ(std::string(requireChild(root)->name(), requireChild(root)->name_size()), "x");
  EXPECT_EQ(getNodeText(root), "text");
  EXPECT_EQ(getAttributeText(requireAttribute(root, "a")), "1");
  EXPECT_EQ(codeOf([&] { requireChild(root, "B"); }), kMalformed);
  EXPECT_EQ(codeOf([&] { requireAttribute(root, "A"); }), kMalformed);
  // Text alone doesn't count as a child element.
  ParsedText empty("<r>only text</r>");
  EXPECT_EQ(codeOf([&] { requireChild(empty.document.root()); }), kMalformed);
}

// A complete byte order mark, comments, a declaration, a doctype and even a second element may
// stand outside the root, but plain text may not. A text without any element is malformed, and so
// is a byte order mark cut short.
TEST(Documents, SyntaxAndWhatMayStandOutsideTheRoot) {
  const struct {
    const char* text;
    int32_t code;
  } kCases[] = {
      {"<r/>", 0},
      {"\xEF\xBB\xBF<r/>", 0},
      {"<?xml version='1.0'?><!-- c --><r/><!-- after --> \r\n\t", 0},
      {"<!DOCTYPE r [ <!ELEMENT r ANY> ]><r/>", 0},
      {"<r/><second/>", 0},
      {"<r><![CDATA[ <<<< ]]></r>", 0},
      {"", kMalformed},
      {"   ", kMalformed},
      {"<!-- only a comment -->", kMalformed},
      {"<r/>x", kMalformed},
      {"x<r/>", kMalformed},
      {"<r>", kMalformed},
      {"<r a=1/>", kMalformed},
      {"\xEF\xBB<r/>", kMalformed},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(codeOf([&] { ParsedText parsed(c.text); }), c.code) << c.text;
  }
  // Kept out of the table because its const char* would end at the zero byte. The explicit length
  // of 5 keeps that byte after the four characters of the element, where it counts as stray text.
  EXPECT_EQ(codeOf([] { ParsedText parsed(std::string("<r/>\0", 5)); }), kMalformed);
}

// Writes all the openings and then all the closings, so nested(2) is <n><n></n></n>. With an empty
// closing text it simply repeats a piece, which the tests use for siblings, comments and unclosed
// elements.
std::string nested(size_t depth, const std::string& open = "<n>", const std::string& close = "</n>") {
  std::string text;
  for (size_t i = 0; i < depth; ++i) text += open;
  for (size_t i = 0; i < depth; ++i) text += close;
  return text;
}

// The scan has to agree with the parser about where an element begins and ends. A "/>" or ">"
// inside quotes closes nothing, and tags in comments, CDATA, instructions or a doctype subset
// don't count. Self-closing siblings add no depth, so 200 of them pass, while 129 nested elements
// don't.
TEST(Nesting, TheScanCountsElementsTheWayTheParserReadsThem) {
  const struct {
    std::string text;
    bool within;
  } kCases[] = {
      {nested(128), true},
      {nested(129), false},
      {nested(200, "<n/>", ""), true},
      {nested(200, "<n a='/>'>", "</n>"), false},
      {nested(200, "<n a=\"x>\">", "</n>"), false},
      {nested(200, "<!-- <n> -->", ""), true},
      {nested(200, "<![CDATA[<n>]]>", ""), true},
      {nested(200, "<?pi <n> ?>", ""), true},
      {"<!DOCTYPE r [" + nested(200, "<n>", "") + "]><r/>", true},
      {"<!DOCTYPEr [ >" + nested(200), false},
      {nested(200, "<n\"x>", "</n\"x>"), false},
      {nested(200, "<n   >", "</n >"), false},
      {"<r><n<n" + nested(200), false},
      {"<r a=" + nested(200), true},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(nestingWithin(c.text.data(), c.text.size(), kMaxNestingDepth), c.within) << c.text.substr(0, 40);
  }
}

// The limit itself is accepted and one level more is refused. The million openings show that the
// depth check comes before the recursive parser: a parser that went down one call per level could
// exhaust the stack instead of giving an error code.
TEST(Nesting, DocumentsDeeperThanTheLimitAreRefusedWithoutRecursing) {
  EXPECT_EQ(codeOf([] { ParsedText parsed(nested(kMaxNestingDepth)); }), 0);
  EXPECT_EQ(codeOf([] { ParsedText parsed(nested(kMaxNestingDepth + 1)); }), kMalformed);
  EXPECT_EQ(codeOf([] { ParsedText parsed(nested(1000000, "<n>", "")); }), kMalformed);
}

// Entities are printed undecoded, so the output can be parsed again with the same meaning. An
// attribute takes double quotes unless its value contains one, as b does. An element with text
// alone stays on one line, whereas mixed content and CDATA get indented lines.
TEST(Printer, ValuesAndAttributesAreWrittenAsTheyStand) {
  ParsedText parsed(
      "<r a=\"x &amp; 'y'\" b='say \"hi\"'><c>&lt;&amp;&gt;</c><e/><m>t<i/>u</m><d><![CDATA[<raw>]]></d></r>");
  EXPECT_EQ(printNode(parsed.document.root()),
            "<r a=\"x &amp; 'y'\" b='say \"hi\"'>\n"
            "\t<c>&lt;&amp;&gt;</c>\n"
            "\t<e/>\n"
            "\t<m>\n"
            "\t\tt\n"
            "\t\t<i/>\n"
            "\t\tu\n"
            "\t</m>\n"
            "\t<d>\n"
            "\t\t<![CDATA[<raw>]]>\n"
            "\t</d>\n"
            "</r>\n");
}

// Both the text and the child x must go, which leaves the short form <b/> with its attribute. The
// single quotes of the input come back as double ones, because the value contains no double quote.
TEST(Printer, AnEmptiedElementPrintsEmptyAndKeepsItsAttributes) {
  ParsedText parsed("<r><b k='v'>data<x/></b></r>");
  emptyElement(requireChild(parsed.document.root(), "b"));
  EXPECT_EQ(printNode(parsed.document.root()), "<r>\n\t<b k=\"v\"/>\n</r>\n");
}

// The parser library can write terminators and decoded entities into its input buffer. The reader
// must avoid that, so the text is compared with an untouched copy after the read.
TEST(ParsingInPlace, TheTextIsNotChanged) {
  const std::string original = cvbitfilegen::generateBitfile(bitfiletest::smallComplete());
  std::string text = original;
  cvzeru::Bitfile bitfile(text);
  EXPECT_EQ(text, original);
}

}  // namespace

namespace {

// With passOn, a syntax error leaves as the parser's own exception, which codeOf wouldn't catch;
// by default it becomes the malformed code. The switch covers syntax errors alone: a blank text
// still gives the malformed code with passOn.
TEST(Documents, SyntaxErrorsCanBePassedOnAsTheParserReportsThem) {
  const std::string broken = "<r><a></r";
  EXPECT_THROW(XmlDocument(broken, SyntaxErrors::passOn), rapidxml::parse_error);
  EXPECT_EQ(codeOf([&] { XmlDocument document(broken); }), kMalformed);
  const std::string empty = "  ";
  EXPECT_EQ(codeOf([&] { XmlDocument document(empty, SyntaxErrors::passOn); }), kMalformed);
}

}  // namespace
