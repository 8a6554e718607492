// The product's kernel requests: number, input record and output record of
// each. Kernel formats, little-endian; every input ends with the caller's
// status code, every output carries the driver's status.
#pragma once

#include <cstddef>
#include <cstdint>

#include "objects/codegen/cvmalenoostrau/FifoBufferRecord.h"
#include "objects/codegen/cvmalenoostrau/tRequest.h"

// Checks a field's offset at compile time, so an edit that moves a field stops the build instead
// of sending the kernel a shifted record. The place of use supplies the semicolon, and the macro
// is undefined at the end of the header so that it does not leak into includers.
#define CV_RECORD_FIELD_AT(record, field, offset) static_assert(offsetof(record, field) == (offset))

namespace nCVMALENOOSTRAU_24_0::productRequests {

// Output records.

struct StatusOut {
  // The whole reply of requests such as writeBlock. readBlock uses it too, because its data comes
  // back through the buffer address in the input record and not through the output record.
  int32_t driverStatus{};
};
static_assert(sizeof(StatusOut) == 4);

// The value comes first, so the status sits at offset 4 here but at offset 0 in StatusOut.
struct U32Out {
  uint32_t value{};
  int32_t driverStatus{};
};
static_assert(sizeof(U32Out) == 8);
CV_RECORD_FIELD_AT(U32Out, driverStatus, 4);

// As long as U32Out, but only byte 0 carries the value. Bytes 1 to 3 are named fields, so they
// start as zero; a reader must take value alone and not the whole first word.
struct U8Out {
  uint8_t value{};
  uint8_t reserved[3]{};
  int32_t driverStatus{};
};
static_assert(sizeof(U8Out) == 8);
CV_RECORD_FIELD_AT(U8Out, driverStatus, 4);

// The one-byte flag needs three reserved bytes behind it to bring the status to a multiple of
// four: 4 + 1 + 3 = 8.
struct WaitOnIrqsOut {
  uint32_t assertedIrqs{};
  uint8_t timedOut{};
  uint8_t reserved[3]{};
  int32_t driverStatus{};
};
static_assert(sizeof(WaitOnIrqsOut) == 12);
CV_RECORD_FIELD_AT(WaitOnIrqsOut, timedOut, 4);
CV_RECORD_FIELD_AT(WaitOnIrqsOut, driverStatus, 8);

// The 64-bit count gives the record 8-byte alignment. Its fields add up to 8 + 1 + 3 + 4 = 16, so
// no unnamed padding follows the status.
struct WaitForBytesOut {
  uint64_t availableBytes{};
  uint8_t timedOut{};
  uint8_t reserved[3]{};
  int32_t driverStatus{};
};
static_assert(sizeof(WaitForBytesOut) == 16);
CV_RECORD_FIELD_AT(WaitForBytesOut, timedOut, 8);
CV_RECORD_FIELD_AT(WaitForBytesOut, driverStatus, 12);

// Input records.

struct CallerStatusIn {
  // A request without arguments still sends this word, so its input is four bytes and not empty.
  // The proxy's initialisers leave the field out, so it is 0 when the record is handed to
  // issueRequest.
  int32_t callerStatus{};
};
static_assert(sizeof(CallerStatusIn) == 4);

struct AttributeIn {
  uint32_t attributeId{};
  int32_t callerStatus{};
};
static_assert(sizeof(AttributeIn) == 8);
CV_RECORD_FIELD_AT(AttributeIn, callerStatus, 4);

// Starts like AttributeIn, but value pushes callerStatus from offset 4 to 8, so neither record can
// stand in for the other.
struct SetAttributeIn {
  uint32_t attributeId{};
  uint32_t value{};
  int32_t callerStatus{};
};
static_assert(sizeof(SetAttributeIn) == 12);
CV_RECORD_FIELD_AT(SetAttributeIn, value, 4);
CV_RECORD_FIELD_AT(SetAttributeIn, callerStatus, 8);

// Three pairs of address and byte count. The first two counts are each followed by a reserved word
// that brings the next address to a multiple of eight: 8 + 4 + 4 = 16 and 24 + 4 + 4 = 32. The
// third needs none, because callerStatus takes that place at 44.
struct PersonalityIn {
  uint64_t commonData{};
  uint32_t commonBytes{};
  uint32_t reserved0{};
  uint64_t fifoData{};
  uint32_t fifoBytes{};
  uint32_t reserved1{};
  uint64_t bitstream{};
  uint32_t bitstreamBytes{};
  int32_t callerStatus{};
};
static_assert(sizeof(PersonalityIn) == 48);
CV_RECORD_FIELD_AT(PersonalityIn, commonBytes, 8);
CV_RECORD_FIELD_AT(PersonalityIn, fifoData, 16);
CV_RECORD_FIELD_AT(PersonalityIn, fifoBytes, 24);
CV_RECORD_FIELD_AT(PersonalityIn, bitstream, 32);
CV_RECORD_FIELD_AT(PersonalityIn, bitstreamBytes, 40);
CV_RECORD_FIELD_AT(PersonalityIn, callerStatus, 44);

// The one request without caller status and output.
struct CloseSessionIn {
  uint64_t sessionToken{};
  // Filled from a bool, so it holds 0 or 1. The seven reserved bytes complete the 16 bytes that
  // the 8-byte alignment of sessionToken calls for.
  uint8_t resetOnClose{};
  uint8_t reserved[7]{};
};
static_assert(sizeof(CloseSessionIn) == 16);
CV_RECORD_FIELD_AT(CloseSessionIn, resetOnClose, 8);

// Carries the address and length of the data, not the data itself. The 32-bit count limits one
// downloadBitstream or writeFlashImage request to 4294967295 bytes.
struct DataIn {
  uint64_t data{};
  uint32_t byteCount{};
  int32_t callerStatus{};
};
static_assert(sizeof(DataIn) == 16);
CV_RECORD_FIELD_AT(DataIn, byteCount, 8);
CV_RECORD_FIELD_AT(DataIn, callerStatus, 12);

struct GenericRequestIn {
  uint32_t target{};
  uint32_t operation{};
  uint64_t input{};
  // Both sizes of this record are 64-bit, unlike the byte counts in DataIn, BlockIn and MemoryIn.
  uint64_t inputSize{};
  uint64_t output{};
  uint64_t outputSize{};
  // Not in the last word: the 64-bit fields end at 40, and a reserved word fills 44 to 47 behind
  // the status. Code that looked for the status in the last four bytes of an input would hit a
  // reserved field here, as it would in ReleaseBytesIn and ConfigureBufferIn.
  int32_t callerStatus{};
  uint32_t reserved{};
};
static_assert(sizeof(GenericRequestIn) == 48);
CV_RECORD_FIELD_AT(GenericRequestIn, operation, 4);
CV_RECORD_FIELD_AT(GenericRequestIn, input, 8);
CV_RECORD_FIELD_AT(GenericRequestIn, inputSize, 16);
CV_RECORD_FIELD_AT(GenericRequestIn, output, 24);
CV_RECORD_FIELD_AT(GenericRequestIn, outputSize, 32);
CV_RECORD_FIELD_AT(GenericRequestIn, callerStatus, 40);

struct BlockIn {
  uint32_t offset{};
  // Brings buffer to offset 8. Without this field the compiler would leave the same gap, but its
  // bytes would be indeterminate instead of 0.
  uint32_t reserved{};
  uint64_t buffer{};
  uint32_t byteCount{};
  uint32_t accessWidth{};
  uint32_t flags{};
  int32_t callerStatus{};
};
static_assert(sizeof(BlockIn) == 32);
CV_RECORD_FIELD_AT(BlockIn, buffer, 8);
CV_RECORD_FIELD_AT(BlockIn, byteCount, 16);
CV_RECORD_FIELD_AT(BlockIn, accessWidth, 20);
CV_RECORD_FIELD_AT(BlockIn, flags, 24);
CV_RECORD_FIELD_AT(BlockIn, callerStatus, 28);

// Byte for byte the layout of AttributeIn, but a type of its own, so .offset compiles for read32
// and .attributeId does not.
struct OffsetIn {
  uint32_t offset{};
  int32_t callerStatus{};
};
static_assert(sizeof(OffsetIn) == 8);
CV_RECORD_FIELD_AT(OffsetIn, callerStatus, 4);

struct Write32In {
  uint32_t offset{};
  uint32_t value{};
  int32_t callerStatus{};
};
static_assert(sizeof(Write32In) == 12);
CV_RECORD_FIELD_AT(Write32In, value, 4);
CV_RECORD_FIELD_AT(Write32In, callerStatus, 8);

// Input and output of waitOnIrqs are both 12 bytes with a status at 8, yet the words before it
// differ: a mask and a timeout go in, an irq word and a one-byte flag come out.
struct WaitOnIrqsIn {
  uint32_t irqMask{};
  uint32_t timeout{};
  int32_t callerStatus{};
};
static_assert(sizeof(WaitOnIrqsIn) == 12);
CV_RECORD_FIELD_AT(WaitOnIrqsIn, timeout, 4);
CV_RECORD_FIELD_AT(WaitOnIrqsIn, callerStatus, 8);

// Shared by releaseBuffer, startFifo, stopFifo and unconfigureFifo. Nothing in the record tells
// them apart; only the request number does, so a layout change here reaches all four.
struct FifoIn {
  uint64_t ownerToken{};
  uint32_t fifoNumber{};
  int32_t callerStatus{};
};
static_assert(sizeof(FifoIn) == 16);
CV_RECORD_FIELD_AT(FifoIn, fifoNumber, 8);
CV_RECORD_FIELD_AT(FifoIn, callerStatus, 12);

// Matches FifoIn for the first 12 bytes. Offset 12 then holds a reserved word instead of the
// status, because the 64-bit requiredBytes starts at a multiple of eight; the status moves to 28.
struct WaitForBytesIn {
  uint64_t ownerToken{};
  uint32_t fifoNumber{};
  uint32_t reserved{};
  uint64_t requiredBytes{};
  uint32_t timeout{};
  int32_t callerStatus{};
};
static_assert(sizeof(WaitForBytesIn) == 32);
CV_RECORD_FIELD_AT(WaitForBytesIn, fifoNumber, 8);
CV_RECORD_FIELD_AT(WaitForBytesIn, requiredBytes, 16);
CV_RECORD_FIELD_AT(WaitForBytesIn, timeout, 24);
CV_RECORD_FIELD_AT(WaitForBytesIn, callerStatus, 28);

struct ReleaseBytesIn {
  uint64_t ownerToken{};
  uint32_t fifoNumber{};
  uint32_t reserved0{};
  uint64_t byteCount{};
  int32_t callerStatus{};
  // The fields before it end at 28, and the 8-byte alignment rounds the record up to 32. Naming
  // the last four bytes keeps them zero.
  uint32_t reserved1{};
};
static_assert(sizeof(ReleaseBytesIn) == 32);
CV_RECORD_FIELD_AT(ReleaseBytesIn, fifoNumber, 8);
CV_RECORD_FIELD_AT(ReleaseBytesIn, byteCount, 16);
CV_RECORD_FIELD_AT(ReleaseBytesIn, callerStatus, 24);

struct ConfigureBufferIn {
  uint64_t ownerToken{};
  uint32_t fifoNumber{};
  uint32_t reserved0{};
  // Embedded by value, where DataIn and BlockIn carry an address. The asserted offsets 16 and 48
  // leave it 32 bytes, so a FifoBufferRecord that outgrows them fails the build here.
  FifoBufferRecord buffer{};
  int32_t callerStatus{};
  uint32_t reserved1{};
};
static_assert(sizeof(ConfigureBufferIn) == 56);
CV_RECORD_FIELD_AT(ConfigureBufferIn, fifoNumber, 8);
CV_RECORD_FIELD_AT(ConfigureBufferIn, buffer, 16);
CV_RECORD_FIELD_AT(ConfigureBufferIn, callerStatus, 48);

struct FlashValueIn {
  uint32_t value{};
  int32_t callerStatus{};
};
static_assert(sizeof(FlashValueIn) == 8);
CV_RECORD_FIELD_AT(FlashValueIn, callerStatus, 4);

struct FifoNumberIn {
  uint32_t fifoNumber{};
  int32_t callerStatus{};
};
static_assert(sizeof(FifoNumberIn) == 8);
CV_RECORD_FIELD_AT(FifoNumberIn, callerStatus, 4);

// Three words and the status, 16 bytes without a gap. The field names give no more than the order
// of the caller's arguments.
struct MalenoPavit0In {
  uint32_t first{};
  uint32_t second{};
  uint32_t third{};
  int32_t callerStatus{};
};
static_assert(sizeof(MalenoPavit0In) == 16);
CV_RECORD_FIELD_AT(MalenoPavit0In, second, 4);
CV_RECORD_FIELD_AT(MalenoPavit0In, third, 8);
CV_RECORD_FIELD_AT(MalenoPavit0In, callerStatus, 12);

// The 16-bit value fills the low half of the first word. A value of 0x1234 is laid out as the
// bytes 34 12 00 00, followed by the status.
struct MalenoPavit1In {
  uint16_t value{};
  uint16_t reserved{};
  int32_t callerStatus{};
};
static_assert(sizeof(MalenoPavit1In) == 8);
CV_RECORD_FIELD_AT(MalenoPavit1In, callerStatus, 4);

struct MalenoPavit2In {
  uint64_t first{};
  uint64_t second{};
  uint8_t third{};
  // Three bytes after the one-byte third bring fourth to offset 20: 16 + 1 + 3.
  uint8_t reserved[3]{};
  uint32_t fourth{};
  uint32_t fifth{};
  int32_t callerStatus{};
};
static_assert(sizeof(MalenoPavit2In) == 32);
CV_RECORD_FIELD_AT(MalenoPavit2In, second, 8);
CV_RECORD_FIELD_AT(MalenoPavit2In, third, 16);
CV_RECORD_FIELD_AT(MalenoPavit2In, fourth, 20);
CV_RECORD_FIELD_AT(MalenoPavit2In, fifth, 24);
CV_RECORD_FIELD_AT(MalenoPavit2In, callerStatus, 28);

// The status stays at 4, as in MalenoPavit1In, because 1 + 3 bytes take the same room as 2 + 2.
struct MalenoPavit3In {
  uint8_t value{};
  uint8_t reserved[3]{};
  int32_t callerStatus{};
};
static_assert(sizeof(MalenoPavit3In) == 8);
CV_RECORD_FIELD_AT(MalenoPavit3In, callerStatus, 4);

// Space and offset together fill the eight bytes before buffer, so no reserved word is needed as
// in BlockIn. readMemory and writeMemory share the record, and nothing in it states the direction.
struct MemoryIn {
  uint32_t space{};
  uint32_t offset{};
  uint64_t buffer{};
  uint32_t byteCount{};
  int32_t callerStatus{};
};
static_assert(sizeof(MemoryIn) == 24);
CV_RECORD_FIELD_AT(MemoryIn, offset, 4);
CV_RECORD_FIELD_AT(MemoryIn, buffer, 8);
CV_RECORD_FIELD_AT(MemoryIn, byteCount, 16);
CV_RECORD_FIELD_AT(MemoryIn, callerStatus, 20);

struct ReadMalenoIn {
  uint32_t space{};
  uint32_t offset{};
  int32_t callerStatus{};
};
static_assert(sizeof(ReadMalenoIn) == 12);
CV_RECORD_FIELD_AT(ReadMalenoIn, offset, 4);
CV_RECORD_FIELD_AT(ReadMalenoIn, callerStatus, 8);

// ReadMalenoIn with value put in before the status, which therefore moves from offset 8 to 12.
struct WriteMalenoIn {
  uint32_t space{};
  uint32_t offset{};
  uint32_t value{};
  int32_t callerStatus{};
};
static_assert(sizeof(WriteMalenoIn) == 16);
CV_RECORD_FIELD_AT(WriteMalenoIn, offset, 4);
CV_RECORD_FIELD_AT(WriteMalenoIn, value, 8);
CV_RECORD_FIELD_AT(WriteMalenoIn, callerStatus, 12);

// The request table.
using getAttribute = tRequest<0x80208300, AttributeIn, U32Out>;
using setAttribute = tRequest<0x40208301, SetAttributeIn, StatusOut>;
using isInterfaceValid = tRequest<0x80208302, CallerStatusIn, U8Out>;
using configurePersonality = tRequest<0x4020830a, PersonalityIn, U8Out>;
using closeSession = tRequest<0x4020830b, CloseSessionIn, tNoOutput>;
using downloadBitstream = tRequest<0x4020830c, DataIn, StatusOut>;
using prepareResetOrAbort = tRequest<0x4020830d, CallerStatusIn, StatusOut>;
using resetFpga = tRequest<0x4020830e, CallerStatusIn, StatusOut>;
using abortFpga = tRequest<0x4020830f, CallerStatusIn, StatusOut>;
using genericRequest = tRequest<0x40208310, GenericRequestIn, StatusOut>;
using readBlock = tRequest<0x80208314, BlockIn, StatusOut>;
using writeBlock = tRequest<0x40208315, BlockIn, StatusOut>;
using read32 = tRequest<0x80208316, OffsetIn, U32Out>;
using write32 = tRequest<0x40208317, Write32In, StatusOut>;
using getIoValue = tRequest<0x00208318, CallerStatusIn, U32Out>;
using reserveIrqContext = tRequest<0x4020831e, CallerStatusIn, StatusOut>;
using unreserveIrqContext = tRequest<0x4020831f, CallerStatusIn, StatusOut>;
using waitOnIrqs = tRequest<0x40208320, WaitOnIrqsIn, WaitOnIrqsOut>;
using releaseBuffer = tRequest<0x40208328, FifoIn, StatusOut>;
using startFifo = tRequest<0x40208329, FifoIn, StatusOut>;
using stopFifo = tRequest<0x4020832a, FifoIn, StatusOut>;
using waitForBytes = tRequest<0x4020832b, WaitForBytesIn, WaitForBytesOut>;
using releaseBytes = tRequest<0x4020832c, ReleaseBytesIn, StatusOut>;
using unconfigureFifo = tRequest<0x4020832d, FifoIn, StatusOut>;
using configureBuffer = tRequest<0x4020832e, ConfigureBufferIn, StatusOut>;
using writeFlashImage = tRequest<0x40208332, DataIn, StatusOut>;
using setFlashValue = tRequest<0x40208333, FlashValueIn, StatusOut>;
using getFlashValue = tRequest<0x80208334, CallerStatusIn, U32Out>;
using clearFlashImage = tRequest<0x40208335, CallerStatusIn, StatusOut>;
using queryP2pFifo = tRequest<0x8020833c, FifoNumberIn, U32Out>;
using malenoPavitRequest0 = tRequest<0x40200200, MalenoPavit0In, StatusOut>;
using malenoPavitRequest1 = tRequest<0x40200201, MalenoPavit1In, StatusOut>;
using malenoPavitRequest2 = tRequest<0x40200202, MalenoPavit2In, StatusOut>;
using malenoPavitRequest3 = tRequest<0x40200203, MalenoPavit3In, StatusOut>;
using readMemory = tRequest<0x80203400, MemoryIn, StatusOut>;
using writeMemory = tRequest<0x40203401, MemoryIn, StatusOut>;
using getZeruValue = tRequest<0x80203500, CallerStatusIn, U32Out>;
using readMalenoValue = tRequest<0x80203600, ReadMalenoIn, U32Out>;
using writeMalenoValue = tRequest<0x40203601, WriteMalenoIn, StatusOut>;
using getKemFlag = tRequest<0x80203700, CallerStatusIn, U8Out>;
using getKemValue = tRequest<0x80203701, CallerStatusIn, U32Out>;

}  // namespace nCVMALENOOSTRAU_24_0::productRequests

#undef CV_RECORD_FIELD_AT
