// The header, flags, bitstream and printed texts of a bitfile, and every
// refusal of the reader with its code.
#include <gtest/gtest.h>

#include "bitfileTestSupport.h"
#include "brokenBitfiles.h"
#include "halvex/user/bitfile/bitfileDmaChannelList.h"
#include "halvex/user/bitfile/bitfileStatusCodes.h"

namespace {

using namespace cvzeru;
using cvbitfilegen::BitfileSpec;
using cvbitfilegen::XmlElement;

// Builds the element tree of `spec`, lets `edit` change it and writes it out. This reaches
// contents that the spec's typed fields cannot hold, such as " true" for a boolean.
std::string withEdit(const BitfileSpec& spec, const std::function<void(XmlElement&)>& edit) {
  XmlElement root = cvbitfilegen::buildTree(spec);
  edit(root);
  return cvbitfilegen::writeDocument(root, spec);
}

// The kinds carry their own expected codes, so a new kind is covered here without a change to this
// test. `readCode` gives 0 for a text that reads.
TEST(BrokenBitfiles, EachIsRefusedWithItsCode) {
  for (const cvbitfilegen::BrokenKind& kind : cvbitfilegen::brokenKinds()) {
    EXPECT_EQ(bitfiletest::readCode(kind.make()), kind.code) << kind.name << ": " << kind.what;
  }
}

// The control for the test above: if this file were refused, a code there could come from the
// common base and not from the defect planted in it.
TEST(BrokenBitfiles, TheValidFileTheyAreMadeFromReads) {
  EXPECT_EQ(bitfiletest::readCode(cvbitfilegen::generateBitfile(cvbitfilegen::completeSpec())), 0);
}

TEST(Header, FlagsAndTextsReadBack) {
  BitfileSpec spec = cvbitfilegen::minimalSpec();
  spec.signature = "FEDCBA9876543210fedcba9876543210";
  // The angle brackets and the ampersand must be escaped in the file, so equality below also shows
  // that they are decoded again.
  spec.targetClass = "CV-7902R <rev&2>";
  spec.autoRunWhenDownloaded = false;
  spec.allowImplicitEnableRemoval = true;
  spec.resetNotSupported = true;
  spec.abortNotSupported = true;
  spec.bitstreamVersion = 0x1234;
  const Bitfile bitfile(cvbitfilegen::generateBitfile(spec));
  EXPECT_EQ(bitfile.getSignature(), spec.signature);
  EXPECT_EQ(bitfile.getTargetClass(), spec.targetClass);
  EXPECT_FALSE(bitfile.isAutoRunWhenDownloaded());
  EXPECT_TRUE(bitfile.allowsImplicitEnableRemoval());
  EXPECT_TRUE(bitfile.isResetNotSupported());
  EXPECT_TRUE(bitfile.isAbortNotSupported());
  EXPECT_EQ(bitfile.getBitstreamVersion(), 0x1234u);
}

TEST(Header, OptionalFlagsDefaultToFalse) {
  const Bitfile bitfile(cvbitfilegen::generateBitfile(cvbitfilegen::minimalSpec()));
  // AutoRunWhenDownloaded reads as true from the minimal file; false is the result for the three
  // flags after it.
  EXPECT_TRUE(bitfile.isAutoRunWhenDownloaded());
  EXPECT_FALSE(bitfile.allowsImplicitEnableRemoval());
  EXPECT_FALSE(bitfile.isResetNotSupported());
  EXPECT_FALSE(bitfile.isAbortNotSupported());
  EXPECT_EQ(bitfile.getRegisterBaseOffset(), 0x8000u);
}

// Each case edits a fresh minimal spec, so the forms are tried one at a time and `what` names the
// one refused. The signature with an entity has 32 characters once decoded but 36 in the file,
// where '&' is written as "&amp;".
TEST(Header, AcceptedForms) {
  const struct {
    const char* what;
    std::function<void(BitfileSpec&)> edit;
  } kCases[] = {
      {"oldest compatible 7", [](BitfileSpec& s) { s.oldestCompatibleMajorBitfileVersion = "7"; }},
      {"oldest compatible 0x7", [](BitfileSpec& s) { s.oldestCompatibleMajorBitfileVersion = "0x7"; }},
      {"no oldest compatible", [](BitfileSpec& s) { s.oldestCompatibleMajorBitfileVersion.reset(); }},
      {"version with text after it", [](BitfileSpec& s) { s.bitfileVersion = "3.0beta"; }},
      {"version with blanks", [](BitfileSpec& s) { s.bitfileVersion = " 3. 1"; }},
      {"signature with an entity", [](BitfileSpec& s) { s.signature = "&0123456789ABCDEF0123456789ABCDE"; }},
      {"encoding Base64", [](BitfileSpec& s) { s.bitstreamEncoding = "Base64"; }},
      {"encoding BASE64", [](BitfileSpec& s) { s.bitstreamEncoding = "BASE64"; }},
      {"no encoding", [](BitfileSpec& s) { s.bitstreamEncoding.reset(); }},
      {"byte-order mark", [](BitfileSpec& s) { s.byteOrderMark = true; }},
      {"no declaration", [](BitfileSpec& s) { s.xmlDeclaration = false; }},
      {"any root name", [](BitfileSpec& s) { s.rootName = "SomethingElse"; }},
      {"zynq patch TRUE", [](BitfileSpec& s) { s.zynqBsEnablePatch = "TRUE"; }},
  };
  for (const auto& c : kCases) {
    BitfileSpec spec = cvbitfilegen::minimalSpec();
    c.edit(spec);
    EXPECT_EQ(bitfiletest::readCode(cvbitfilegen::generateBitfile(spec)), 0) << c.what;
  }
}

TEST(Header, BooleansIgnoreLetterCaseButNotBlanks) {
  const struct {
    const char* text;
    int32_t code;
    bool value;
  } kCases[] = {{"true", 0, true},   {"TRUE", 0, true},   {"True", 0, true},
                {"false", 0, false}, {"FaLsE", 0, false}, {" true", kBitfileErrorMalformed, false},
                {"true ", kBitfileErrorMalformed, false}, {"", kBitfileErrorMalformed, false},
                {"1", kBitfileErrorMalformed, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    const std::string text = withEdit(cvbitfilegen::minimalSpec(), [&](XmlElement& root) {
      root.at("Project/AutoRunWhenDownloaded").text = c.text;
    });
    EXPECT_EQ(bitfiletest::readCode(text), c.code);
    // Reading a refused text would throw out of the test, so the value is compared only for
    // accepted ones; `value` means nothing in the other rows.
    if (c.code == 0) {
      EXPECT_EQ(Bitfile(text).isAutoRunWhenDownloaded(), c.value);
    }
  }
}

// Both files come from one spec and differ in the mark alone, so any difference in the printed
// texts or the register count is due to it.
TEST(Header, AByteOrderMarkChangesNothing) {
  BitfileSpec spec = bitfiletest::smallComplete();
  const Bitfile plain(cvbitfilegen::generateBitfile(spec));
  spec.byteOrderMark = true;
  const Bitfile marked(cvbitfilegen::generateBitfile(spec));
  EXPECT_EQ(marked.getXmlWithoutBitstream(), plain.getXmlWithoutBitstream());
  EXPECT_EQ(marked.getCompilationResults(), plain.getCompilationResults());
  EXPECT_EQ(marked.getRegisters().size(), plain.getRegisters().size());
}

// Sizes 1, 2 and 3 end in two, one and no padding characters, and 4 starts a second group. Line
// lengths 1 and 3 break lines inside a group of four characters, so the decoder must carry its
// state over line ends.
TEST(Bitstream, DecodesToTheGeneratedBytesWhateverTheLineLength) {
  for (size_t lineLength : {0, 1, 3, 64, 76}) {
    for (size_t size : {0, 1, 2, 3, 4, 1000}) {
      BitfileSpec spec = cvbitfilegen::minimalSpec();
      spec.bitstreamBytes = size;
      spec.base64LineLength = lineLength;
      const Bitfile bitfile(cvbitfilegen::generateBitfile(spec));
      const std::vector<uint8_t> expected = cvbitfilegen::makeBitstream(size, spec.bitstreamSeed);
      // Fatal on purpose: `std::equal` below reads as many bytes from the bitstream as `expected`
      // has and would run past a shorter one.
      ASSERT_EQ(bitfile.getBitstream().size(), size) << lineLength;
      EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bitfile.getBitstream().begin())) << lineLength;
    }
  }
}

// Eight characters remain without the blanks, two of them padding: two groups of three bytes less
// two make the 4 bytes expected. Blanks stand before, between and after the groups.
TEST(Bitstream, BlanksAndPaddingInsideTheTextAreSkipped) {
  const std::string text = withEdit(cvbitfilegen::minimalSpec(), [](XmlElement& root) {
    root.at("Bitstream").text = " AQID\r\n\tBA== ";
  });
  const Bitfile bitfile(text);
  ASSERT_EQ(bitfile.getBitstream().size(), 4u);
  EXPECT_EQ(bitfile.getBitstream()[3], 4);
}

TEST(Bitstream, AnEmptyBitstreamIsEmpty) {
  const std::string text =
      withEdit(cvbitfilegen::minimalSpec(), [](XmlElement& root) { root.at("Bitstream").text.clear(); });
  const Bitfile bitfile(text);
  EXPECT_TRUE(bitfile.getBitstream().empty());
}

// 0xFFFFFFFF is the largest count that 32 bits hold. One more would wrap to 0 if it were simply
// cut down, so it must be refused.
TEST(Bitstream, ByteCountsBeyondTheKernelRecordAreRefused) {
  EXPECT_EQ(toKernelByteCount(0xFFFFFFFFull), 0xFFFFFFFFu);
  EXPECT_EQ(bitfiletest::codeOf([] { toKernelByteCount(0x100000000ull); }), -52005);
}

TEST(Entities, EveryValueIsDecodedOnceInTheFixedOrder) {
  const std::string text = withEdit(cvbitfilegen::minimalSpec(), [](XmlElement& root) {
    // The writer escapes once; the reader decodes once, so "&lt;" stays.
    root.at("Project/TargetClass").text = "a&lt;b &amp; &#65;";
  });
  EXPECT_EQ(Bitfile(text).getTargetClass(), "a&lt;b &amp; &#65;");
}

// The exact text expected from the printer: one tab for each level counted from CompilationResults
// itself, values on the line of their tags, empty elements closed in place, and a line end after
// the last tag. Quotes and apostrophes are escaped in element text too, so changing any of this
// breaks the comparison.
const char kCompilationResultsText[] =
    "<CompilationResults>\n"
    "\t<CvFpga>\n"
    "\t\t<DmaChannelAllocationList>\n"
    "\t\t\t<Channel name=\"a&amp;b\">\n"
    "\t\t\t\t<Number>0</Number>\n"
    "\t\t\t\t<NumberOfElements>15</NumberOfElements>\n"
    "\t\t\t\t<BaseAddressTag>&lt;blk&gt;</BaseAddressTag>\n"
    "\t\t\t\t<Implementation>cvFpgaTargetToHost</Implementation>\n"
    "\t\t\t\t<DataType>\n"
    "\t\t\t\t\t<U8/>\n"
    "\t\t\t\t</DataType>\n"
    "\t\t\t\t<UserVisible>true</UserVisible>\n"
    "\t\t\t</Channel>\n"
    "\t\t</DmaChannelAllocationList>\n"
    "\t\t<RegisterBlockList>\n"
    "\t\t\t<RegisterBlock name=\"&lt;blk&gt;\">\n"
    "\t\t\t\t<Offset>0x10000</Offset>\n"
    "\t\t\t</RegisterBlock>\n"
    "\t\t</RegisterBlockList>\n"
    "\t</CvFpga>\n"
    "\t<Note>it&apos;s &quot;quoted&quot;</Note>\n"
    "</CompilationResults>\n";

TEST(PrintedTexts, CompilationResultsIsPrintedInTheLibraryLayoutWithoutDoubleEscaping) {
  BitfileSpec spec = cvbitfilegen::minimalSpec();
  spec.channels = {{.name = "a&b", .number = 0, .numberOfElements = 15, .baseAddressTag = "<blk>",
                    .type = cvbitfilegen::TypeSpec::scalar("U8")}};
  spec.registerBlocks = {{"<blk>", 0x10000}};
  // The spec has no part in the Note element; it is added to bring both kinds of quote into
  // element text.
  const std::string text = withEdit(spec, [](XmlElement& root) {
    root.at("Project/CompilationResultsTree/CompilationResults").add("Note", "it's \"quoted\"");
  });
  const Bitfile bitfile(text);
  EXPECT_EQ(bitfile.getCompilationResults(), kCompilationResultsText);
  EXPECT_EQ(bitfile.getFifos().at(0).getName(), "a&b");
  // Parsing the printed text again gives the same names.
  BitfileDmaChannelList again(bitfile.getCompilationResults());
  EXPECT_EQ(again.getFifos().at(0).getName(), "a&b");
  EXPECT_EQ(again.getFifos().at(0).getBaseAddressTag(), "<blk>");
}

TEST(PrintedTexts, XmlWithoutBitstreamEmptiesBitstreamAndIconOnly) {
  BitfileSpec spec = bitfiletest::smallComplete();
  spec.byteOrderMark = true;
  const std::string text = cvbitfilegen::generateBitfile(spec);
  const Bitfile bitfile(text);
  const std::string& xml = bitfile.getXmlWithoutBitstream();
  // The match must be at position 0, so nothing may stand before the root element.
  EXPECT_EQ(xml.rfind("<Bitfile>\n", 0), 0u) << "no declaration, no byte-order mark";
  EXPECT_NE(xml.find("\t<Bitstream/>\n"), std::string::npos);
  // The icon's elements stay in place and lose only their contents.
  EXPECT_NE(xml.find("\t\t\t<Image/>\n\t\t\t<Mask/>\n\t\t\t<Colors/>\n"), std::string::npos);
  // A neighbour whose name also begins with "Bitstream" must keep its value.
  EXPECT_NE(xml.find("\t<BitstreamVersion>4</BitstreamVersion>\n"), std::string::npos);
  EXPECT_NE(xml.find("<Name>Count &quot;A&amp;B&quot; &lt;x&gt; &apos;y&apos;</Name>"), std::string::npos);
  EXPECT_EQ(xml.find("&amp;amp;"), std::string::npos);
  // Here CompilationResults is printed at its real depth, three tabs in, whereas
  // `getCompilationResults` starts it at the margin.
  EXPECT_NE(xml.find("\t\t\t<CompilationResults>\n\t\t\t\t<CvZeru>\n"), std::string::npos);
  EXPECT_EQ(xml.back(), '\n');
  // The printed text is itself a bitfile without a bitstream.
  const Bitfile reread(xml);
  EXPECT_TRUE(reread.getBitstream().empty());
  // Printing what was read from a printed text must change nothing, which would fail if a round
  // added or lost an escape.
  EXPECT_EQ(reread.getXmlWithoutBitstream(), xml);
  EXPECT_EQ(reread.getRegisters().size(), bitfile.getRegisters().size());
  // Lookup takes the decoded name, not the escaped form found in the printed text above.
  EXPECT_EQ(reread.findRegister("Count \"A&B\" <x> 'y'")->offset, 0x240u);
}

// The limit lies somewhere between 100 and 1000 levels; these two depths do not fix it more
// closely.
TEST(Nesting, DepthIsRefusedBeforeParsingButOrdinaryDepthReads) {
  EXPECT_EQ(bitfiletest::readCode(cvbitfilegen::deeplyNestedBitfile(100)), 0);
  EXPECT_EQ(bitfiletest::readCode(cvbitfilegen::deeplyNestedBitfile(1000)), kBitfileErrorMalformed);
}

}  // namespace

namespace {

TEST(Reports, ARefusalSaysWhatIsMissingAndWhere) {
  const cvbitfilegen::BrokenKind* kind = cvbitfilegen::findBrokenKind("no-target-class");
  // Fatal, because `kind` is used right after; the lookup gives null when no kind has that name.
  ASSERT_NE(kind, nullptr);
  try {
    cvzeru::Bitfile bitfile(kind->make());
    // Reached only if the constructor did not throw. An exception of another type is not caught
    // below and fails the test as well.
    FAIL() << "read a bitfile without TargetClass";
  } catch (const cverr::Exception& exception) {
    EXPECT_EQ(exception.code(), cvzeru::kBitfileErrorMalformed);
    // The message must name both the missing element and its parent; only this part is compared,
    // so text around it may change.
    EXPECT_NE(std::string(exception.what()).find("required element missing: TargetClass in Project"), std::string::npos)
        << exception.what();
  }
}

}  // namespace
