/*
 * Builds the byte records that go to the kernel when a bitfile is configured.
 * SerializedPersonality runs both serializers in its constructor, so an existing object holds
 * complete records. Failures arrive either as a throw or in the shared status, which is checked
 * after each record.
 */
#include "halvex/user/fpga/personalitySerializers.h"

#include "errors/exception.h"
#include "halvex/user/fpga/fpgaSignature.h"
#include "halvex/user/session/basics/openFlags.h"

namespace cvzeru {
namespace {

void throwIfFailed(const nCVBREMOS100::tStatus& status) {
  if (status.isFail()) cverr::throwStatus(static_cast<int32_t>(status.code));
}

}  // namespace

// Register addresses wrap in 32 bits like the hardware's.
void CommonDataSerializer::serialize(ByteVector& bytes, nCVBREMOS100::tStatus& status) const {
  // An earlier failure leaves the bytes as they are.
  if (status.isFail()) return;
  // Parsed before anything is appended, so bad signature text throws with the record still
  // untouched.
  const FpgaSignature signature = FpgaSignature::fromText(bitfile_.getSignature());
  const uint32_t base = bitfile_.getRegisterBaseOffset();
  CommonRegisterSet registers;
  // Offsets count from the base: base 0x10000 and offset 8 give 0x10008.
  registers.control = base + bitfile_.getControlRegisterOffset();
  registers.diagramReset = base + bitfile_.getDiagramResetRegisterOffset();
  registers.interruptEnable = base + bitfile_.getInterruptEnableRegisterOffset();
  registers.signature = base + bitfile_.getSignatureRegisterOffset();
  registers.dram2DP = base + bitfile_.getDram2DPBaseAddress();
  // The order of the appends is the layout: 20 bytes of registers, three 4-byte values, then the
  // 16-byte signature, 48 in all.
  registers.serialize(bytes, status);
  appendLittleEndian(bytes, bitfile_.getBitstreamVersion(), 4, status);
  appendLittleEndian(bytes, openFlags_, 4, status);
  appendLittleEndian(bytes, static_cast<uint32_t>(ownerCodeFromOpenFlags(openFlags_)), 4, status);
  signature.serialize(bytes, status);
}

void FifosSerializer::serialize(ByteVector& bytes, nCVBREMOS100::tStatus& status) const {
  for (const NamedFifo& fifo : bitfile_.getFifos()) fifo.serialize(bytes, status);
}

SerializedPersonality::SerializedPersonality(const Bitfile& bitfile, uint32_t openFlags) : bitfile(bitfile) {
  nCVBREMOS100::tStatus status(nCVBREMOS100::tStatus::kShortFormSize);
  CommonDataSerializer(bitfile, openFlags).serialize(commonData, status);
  throwIfFailed(status);
  FifosSerializer(bitfile).serialize(fifoData, status);
  throwIfFailed(status);
}

}  // namespace cvzeru
