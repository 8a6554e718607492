// The element types and the model's own rules.
#include <gtest/gtest.h>

#include "bitfileTestSupport.h"
#include "halvex/user/bitfile/bitfileStatusCodes.h"

namespace {

using namespace cvzeru;

// In these types the integer word length equals the bit count, including the two floating-point
// ones. The byte count is rounded up to whole bytes, so a Boolean has 1 bit in 1 byte.
TEST(ElementTypes, TemplateInstancesCarryTheirTableValues) {
  const struct {
    Type type;
    ElementType element;
    uint32_t bits, bytes;
    bool isSigned;
    int32_t wordLength;
  } kCases[] = {
      {BooleanType(), kElementTypeBoolean, 1, 1, false, 1}, {I8Type(), kElementTypeI8, 8, 1, true, 8},
      {U8Type(), kElementTypeU8, 8, 1, false, 8},           {I16Type(), kElementTypeI16, 16, 2, true, 16},
      {U16Type(), kElementTypeU16, 16, 2, false, 16},       {I32Type(), kElementTypeI32, 32, 4, true, 32},
      {U32Type(), kElementTypeU32, 32, 4, false, 32},       {I64Type(), kElementTypeI64, 64, 8, true, 64},
      {U64Type(), kElementTypeU64, 64, 8, false, 64},       {SglType(), kElementTypeSGL, 32, 4, true, 32},
      {DblType(), kElementTypeDBL, 64, 8, true, 64},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.element));
    EXPECT_EQ(c.type.elementType, c.element);
    EXPECT_EQ(c.type.sizeInBits, c.bits);
    EXPECT_EQ(c.type.sizeInBytes, c.bytes);
    EXPECT_EQ(c.type.isSigned, c.isSigned);
    EXPECT_EQ(c.type.integerWordLength, c.wordLength);
  }
  // Pins the numbers behind the names, because serialized records store the element type as a
  // byte: the fixed-point record further down starts with 10.
  static_assert(kElementTypeComposite == 13 && kElementTypeFXP == 10 && kElementTypeSGL == 11);
}

// The bit count is 8 times the byte count, so 3 bytes give 24 bits. The largest size that fits is
// 0x1FFFFFFF, with 0xFFFFFFF8 bits.
TEST(ElementTypes, CompositeFromAByteCount) {
  const Composite three(3);
  EXPECT_EQ(three, Type(kElementTypeComposite, 24, 3, false, 24));
  EXPECT_EQ(Composite(0x1FFFFFFF).sizeInBits, 0xFFFFFFF8u);
  // 8 x n must not wrap in 32 bits.
  EXPECT_EQ(bitfiletest::codeOf([] { Composite tooLarge(0x20000000); }), -52005);
}

// Fixed point gives 8 bytes, while a composite gives its own byte count.
TEST(FifoInfo, TransferElementSize) {
  FifoInfo fixedPoint(FifoDescriptor(kFifoTransferTargetToHost, Type(kElementTypeFXP, 12, 2, true, 3)), 0, 1, true);
  EXPECT_EQ(fixedPoint.getTransferElementSize(), 8u);
  FifoInfo composite(FifoDescriptor(kFifoTransferTargetToHost, Composite(16)), 0, 1, true);
  EXPECT_EQ(composite.getTransferElementSize(), 16u);
  // A default Type has no usable element size. The object can still be built, and the error comes
  // when the size is asked for.
  FifoInfo invalid(FifoDescriptor(kFifoTransferTargetToHost, Type()), 0, 1, true);
  EXPECT_EQ(bitfiletest::codeOf([&] { invalid.getTransferElementSize(); }), -52003);
  // A known element type doesn't help if its byte count is 0; it gives the same code as the
  // invalid type.
  FifoInfo noBytes(FifoDescriptor(kFifoTransferTargetToHost, Type(kElementTypeU8, 8, 0, false, 8)), 0, 1, true);
  EXPECT_EQ(bitfiletest::codeOf([&] { noBytes.getTransferElementSize(); }), -52003);
}

// Addresses are filled in after construction and start as all ones. A peer-to-peer reader counts
// as complete once base and window are both set, while a target-to-host channel needs just the
// base. The window size plays no part in this.
TEST(FifoInfo, AddressesBeforeAndAfterTheChannelListIsComplete) {
  FifoInfo reader(FifoDescriptor(kFifoTransferPeerToPeerReader, U32Type()), 0, 1, true);
  EXPECT_EQ(reader.getBaseAddress(), 0xFFFFFFFFu);
  EXPECT_EQ(reader.getWriteWindowAddress(), 0xFFFFFFFFu);
  EXPECT_EQ(reader.getWriteWindowSize(), 0u);
  EXPECT_FALSE(reader.hasAddresses());
  reader.setBaseAddress(0x100);
  EXPECT_FALSE(reader.hasAddresses());
  reader.setWriteWindowAddress(0x200);
  EXPECT_TRUE(reader.hasAddresses());
  FifoInfo toHost(FifoDescriptor(kFifoTransferTargetToHost, U32Type()), 0, 1, true);
  toHost.setBaseAddress(0x100);
  EXPECT_TRUE(toHost.hasAddresses());
}

// The constructor throws, so there is no half-read object. An empty root is malformed, while an
// oldest compatible version of 8 is well formed but unsupported, and the two codes keep these
// cases apart.
TEST(BitfileObject, AFailedReadThrowsTheReaderCode) {
  EXPECT_EQ(bitfiletest::readCode("<Bitfile/>"), kBitfileErrorMalformed);
  EXPECT_EQ(bitfiletest::readCode("<Bitfile><OldestCompatibleMajorBitfileVersion>8</OldestCompatibleMajorBitfileVersion></Bitfile>"),
            kBitfileErrorUnsupported);
}

}  // namespace

namespace {

using namespace cvzeru;

// Serializes a record and copies the bytes into a standard vector, so that they can be compared
// with a literal list.
std::vector<uint8_t> bytesOf(const ISerializable& record) {
  ByteVector bytes;
  nCVBREMOS100::tStatus status;
  record.serialize(bytes, status);
  EXPECT_FALSE(status.isFail());
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Fields follow each other with no filler bytes, low byte first. The fixed-point type takes 14
// bytes: element 10, 12 bits, 2 bytes, signed 1, and -3 as FD FF FF FF.
TEST(Records, TypeDescriptorAndFifoRecordsAreLittleEndianWithoutPadding) {
  const Type fixedPoint(kElementTypeFXP, 12, 2, true, -3);
  EXPECT_EQ(bytesOf(fixedPoint),
            (std::vector<uint8_t>{10, 12, 0, 0, 0, 2, 0, 0, 0, 1, 0xFD, 0xFF, 0xFF, 0xFF}));
  // The name "f" and the tag "tag" don't appear in the expected bytes; the record holds just the
  // fixed-size fields, which is why its length can be a constant.
  NamedFifo fifo(FifoInfo(FifoDescriptor(kFifoTransferPeerToPeerReader, U16Type()), 3, 0x1FF, true), "f", "tag");
  fifo.setBaseAddress(0x10080);
  fifo.setWriteWindowAddress(0x20000);
  fifo.setWriteWindowSize(0x4000);
  const std::vector<uint8_t> record = bytesOf(fifo);
  EXPECT_EQ(record, (std::vector<uint8_t>{1, 2, 5, 16, 0, 0, 0, 2, 0, 0, 0, 0, 16, 0, 0, 0,  // descriptor
                                          3, 0, 0, 0, 0x80, 0x00, 0x01, 0, 0xFF, 0x01, 0, 0,   // number, base, elements
                                          1, 0, 0, 2, 0, 0, 0x40, 0, 0}));                     // visible, window
  // 16 descriptor bytes plus 12 for number, base and elements plus 9 for visibility and window
  // make 37.
  EXPECT_EQ(record.size(), FifoInfo::kRecordSize);
  // The two variant bits combine to 3, the second byte of the record, after the resource kind 0
  // and before the element type 8.
  const RegisterDescriptor control(RegisterDescriptor::kVariantWritable | RegisterDescriptor::kVariantArray, I64Type());
  EXPECT_EQ(bytesOf(control), (std::vector<uint8_t>{0, 3, 8, 64, 0, 0, 0, 8, 0, 0, 0, 1, 64, 0, 0, 0}));
}

// An error set beforehand turns the call into a no-op: no bytes are written and the earlier code
// stays. Several serialize calls can therefore share one status that is checked at the end.
TEST(Records, NothingIsAppendedOnceTheStatusHoldsAnError) {
  ByteVector bytes;
  nCVBREMOS100::tStatus status;
  status.setCode(-52005);
  FifoInfo(FifoDescriptor(kFifoTransferTargetToHost, U32Type()), 0, 1, true).serialize(bytes, status);
  EXPECT_EQ(bytes.size(), 0u);
  EXPECT_EQ(status.code, -52005);
}

}  // namespace
