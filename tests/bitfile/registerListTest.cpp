// Registers of every element type read back from a generated bitfile.
#include <gtest/gtest.h>

#include "bitfileTestSupport.h"

namespace {

using namespace cvzeru;

// Expected values for one user register. The offset is the register's own, without the base of
// 0x8000 that the tests add separately.
struct ExpectedRegister {
  const char* name;
  Type type;
  uint8_t variant;
  uint32_t offset;
};

constexpr uint8_t kControl = RegisterDescriptor::kVariantWritable;
// An indicator is marked by the absence of the writable bit, so kIndicator | kArray is the array
// bit alone.
constexpr uint8_t kIndicator = 0;
constexpr uint8_t kArray = RegisterDescriptor::kVariantArray;

// The order of the rows is part of the test, since they stand in document order. Enum registers
// are expected with their plain unsigned type, and regUnknownType with a default Type: an unknown
// type doesn't make the read fail.
const ExpectedRegister kExpected[] = {
    {"regBoolean", BooleanType(), kControl, 0x100},
    {"regI8", I8Type(), kIndicator, 0x108},
    {"regU8", U8Type(), kControl, 0x110},
    {"regEnumU8", U8Type(), kIndicator, 0x118},
    {"regI16", I16Type(), kControl, 0x120},
    {"regU16", U16Type(), kIndicator, 0x128},
    {"regEnumU16", U16Type(), kControl, 0x130},
    {"regI32", I32Type(), kIndicator, 0x138},
    {"regU32", U32Type(), kControl, 0x140},
    {"regEnumU32", U32Type(), kIndicator, 0x148},
    {"regI64", I64Type(), kControl, 0x150},
    {"regU64", U64Type(), kIndicator, 0x158},
    {"regEnumU64", U64Type(), kControl, 0x160},
    {"regSGL", SglType(), kIndicator, 0x168},
    {"regDBL", DblType(), kControl, 0x170},
    {"regFxp", Type(kElementTypeFXP, 12, 2, true, 4), kControl, 0x200},
    {"regFxpArray", Type(kElementTypeFXP, 40, 8, false, -3), kIndicator | kArray, 0x208},
    {"regU16Array", U16Type(), kControl | kArray, 0x210},
    {"regClusterBits", Type(kElementTypeComposite, 20, 3, false, 20), kControl, 0x220},
    {"regClusterBytes", Type(kElementTypeComposite, 24, 3, false, 24), kIndicator, 0x228},
    {"regCfxp", Type(kElementTypeComposite, 64, 8, false, 64), kControl, 0x230},
    {"regUnknownType", Type(), kControl, 0x238},
    {"Count \"A&B\" <x> 'y'", U8Type(), kIndicator, 0x240},
};

// Shares one parsed bitfile among the tests of this suite, to avoid generating and reading it for
// each. The tests must therefore leave it unchanged.
class RegisterListTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { bitfile = new Bitfile(cvbitfilegen::generateBitfile(bitfiletest::smallComplete())); }
  static void TearDownTestSuite() { delete bitfile; }
  static Bitfile* bitfile;
};

// A static data member declared in the class needs this one definition outside it. It stays null
// until SetUpTestSuite has run.
Bitfile* RegisterListTest::bitfile = nullptr;

// Looks up each row by name, so this test doesn't depend on the order. The resource id is base
// plus offset: regBoolean gives 0x8000 + 0x100 = 0x8100.
TEST_F(RegisterListTest, EveryRegisterReadsBackWithItsTypeVariantAndOffset) {
  for (const ExpectedRegister& expected : kExpected) {
    SCOPED_TRACE(expected.name);
    const NamedRegister* reg = bitfile->findRegister(expected.name);
    // The following checks dereference the pointer, so a missing register has to end the test
    // here.
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(reg->getName(), expected.name);
    EXPECT_EQ(reg->descriptor.kind, kResourceKindRegister);
    EXPECT_EQ(reg->descriptor.variant, expected.variant);
    EXPECT_EQ(reg->descriptor.type, expected.type);
    EXPECT_EQ(reg->baseOffset, 0x8000u);
    EXPECT_EQ(reg->offset, expected.offset);
    EXPECT_FALSE(reg->accessMayTimeout);
    EXPECT_EQ(reg->getResourceId(), 0x8000u + expected.offset);
    // Compares addresses and not values: getDescriptor must return a reference to the member
    // itself, not a copy.
    EXPECT_EQ(&reg->getDescriptor(), &reg->descriptor);
  }
}

// The bitfile holds one user register more than the table, regMayTimeout. It is left out of
// kExpected because the test above expects accessMayTimeout to be false for each row.
TEST_F(RegisterListTest, UserRegistersKeepDocumentOrderAndInternalOnesStayOut) {
  std::vector<std::string> names;
  for (const NamedRegister& reg : bitfile->getRegisters()) names.push_back(reg.getName());
  ASSERT_EQ(names.size(), std::size(kExpected) + 1);
  // Stops before the last row, because regMayTimeout stands between it and the others: with 23
  // rows, names[0] to names[21] match the table and names[22] is the extra register.
  for (size_t i = 0; i < std::size(kExpected) - 1; ++i) EXPECT_EQ(names[i], kExpected[i].name);
  EXPECT_EQ(names[std::size(kExpected) - 1], "regMayTimeout");
  // Internal registers are hidden from the lookup as well as from the list. Their offsets are
  // reached through the special getters in the next test.
  for (const char* internal : {"QdSignature", "QdControl", "DiagramReset", "ViControl"})
    EXPECT_EQ(bitfile->findRegister(internal), nullptr) << internal;
}

// These offsets come back as written, without the 0x8000 that is added for the resource ids of
// user registers.
TEST_F(RegisterListTest, SpecialRegistersComeFromTheInternalOnes) {
  EXPECT_EQ(bitfile->getSignatureRegisterOffset(), 0x1FFF8u);
  EXPECT_EQ(bitfile->getControlRegisterOffset(), 0x1FFFCu);
  EXPECT_EQ(bitfile->getDiagramResetRegisterOffset(), 0x1FFF4u);
  EXPECT_EQ(bitfile->getInterruptEnableRegisterOffset(), 0x1FFE0u);
  EXPECT_EQ(bitfile->getInterruptStatusRegisterOffset(), 0x1FFE8u);
}

// The flag is carried in the top bit of the id: base 0x8000 plus offset 0x10 gives 0x8010, and
// 0x80008010 with the flag set. Offset and flag stay separate fields in the register.
TEST(RegisterIds, AccessMayTimeoutSetsBit31) {
  for (bool mayTimeout : {false, true}) {
    cvbitfilegen::BitfileSpec spec = cvbitfilegen::minimalSpec();
    cvbitfilegen::RegisterSpec reg{.name = "slow", .offset = 0x10, .accessMayTimeout = mayTimeout};
    spec.registers.push_back(reg);
    const Bitfile bitfile(cvbitfilegen::generateBitfile(spec));
    const NamedRegister* found = bitfile.findRegister("slow");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->accessMayTimeout, mayTimeout);
    EXPECT_EQ(found->getResourceId(), mayTimeout ? 0x80008010u : 0x8010u);
  }
}

// A name that occurs twice is ambiguous and gives null, not the first match, so callers must treat
// null as "not found or not unique". The match needs the whole name in the same case: "onc" and
// "Once" both miss.
TEST(RegisterLookup, DuplicateUnknownAndCaseDifferentNamesFindNothing) {
  cvbitfilegen::BitfileSpec spec = cvbitfilegen::minimalSpec();
  spec.registers.push_back({.name = "twice", .offset = 0x10});
  spec.registers.push_back({.name = "twice", .offset = 0x14});
  spec.registers.push_back({.name = "once", .offset = 0x18});
  const Bitfile bitfile(cvbitfilegen::generateBitfile(spec));
  EXPECT_EQ(bitfile.findRegister("twice"), nullptr);
  EXPECT_EQ(bitfile.findRegister("nobody"), nullptr);
  EXPECT_EQ(bitfile.findRegister("Once"), nullptr);
  EXPECT_EQ(bitfile.findRegister("onc"), nullptr);
  ASSERT_NE(bitfile.findRegister("once"), nullptr);
  EXPECT_EQ(bitfile.findRegister("once")->offset, 0x18u);
}

// The minimal spec leaves these three registers out, so they take fixed defaults. The status
// default lies 0xC above the enable default: 0x1FFE4 + 0xC = 0x1FFF0.
TEST(SpecialRegisters, DefaultsWhenOnlySignatureAndControlAreGiven) {
  const Bitfile bitfile(cvbitfilegen::generateBitfile(cvbitfilegen::minimalSpec()));
  EXPECT_EQ(bitfile.getInterruptEnableRegisterOffset(), 0x1FFE4u);
  EXPECT_EQ(bitfile.getInterruptStatusRegisterOffset(), 0x1FFF0u);
  EXPECT_EQ(bitfile.getDiagramResetRegisterOffset(), 0x7FFCu);
}

// The default for status is relative to enable, so moving enable to 0x100 moves status to 0x10C.
TEST(SpecialRegisters, StatusDefaultFollowsAGivenEnableAndLaterNamesOverride) {
  cvbitfilegen::BitfileSpec spec = cvbitfilegen::minimalSpec();
  spec.registers.push_back({.name = "InterruptEnable", .offset = 0x100, .internal = true});
  // The minimal spec already has a control register, so this later entry replaces it. The
  // lower-case one after it doesn't count, since names are compared by case, and the result stays
  // 0x200.
  spec.registers.push_back({.name = "QdControl", .offset = 0x200, .internal = true});
  spec.registers.push_back({.name = "qdcontrol", .offset = 0x300, .internal = true});
  const Bitfile bitfile(cvbitfilegen::generateBitfile(spec));
  EXPECT_EQ(bitfile.getInterruptEnableRegisterOffset(), 0x100u);
  EXPECT_EQ(bitfile.getInterruptStatusRegisterOffset(), 0x10Cu);
  EXPECT_EQ(bitfile.getControlRegisterOffset(), 0x200u);
  // The registers added here are all marked internal, so none reaches the user list.
  EXPECT_TRUE(bitfile.getRegisters().empty());
}

// The prefix selects the base: 0x or 0X is hexadecimal, a leading 0 is octal, so "010" is 8, and
// anything else is decimal. Leading blanks and a plus sign are accepted, and text after the digits
// is ignored.
TEST(RegisterOffsets, NumbersTakeTheirBaseFromTheirPrefix) {
  const struct {
    const char* text;
    uint32_t value;
  } kCases[] = {{"0x10", 16}, {"0X10", 16}, {"16", 16}, {"010", 8}, {"  16", 16}, {"16 bytes", 16}, {"+16", 16}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    cvbitfilegen::BitfileSpec spec = cvbitfilegen::minimalSpec();
    spec.registers.push_back({.name = "r", .offset = 0});
    // The spec holds the offset as a number, which can't express a prefix or blanks. The test
    // therefore builds the tree first and replaces the text of the Offset element before writing
    // it out.
    cvbitfilegen::XmlElement root = cvbitfilegen::buildTree(spec);
    root.at("QD/RegisterList").childWith("Register", "Name", "r").at("Offset").text = c.text;
    const Bitfile bitfile(cvbitfilegen::writeDocument(root, spec));
    EXPECT_EQ(bitfile.findRegister("r")->offset, c.value);
  }
}

}  // namespace
