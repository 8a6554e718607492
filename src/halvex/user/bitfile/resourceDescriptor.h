// What a named register or FIFO is: its kind, a kind-specific variant and its type.
#pragma once

#include <cstdint>

#include "halvex/user/bitfile/type.h"

namespace cvzeru {

// Serialized unchanged as the first byte of a descriptor record, so renumbering these values
// changes the bytes.
enum ResourceKind : uint8_t {
  kResourceKindRegister = 0,
  kResourceKindFifo = 1,
};

// Held in the variant byte of a FIFO descriptor and serialized as the second byte of the record.
// 255 is what a default-constructed FifoDescriptor carries.
enum FifoTransferKind : uint8_t {
  kFifoTransferTargetToHost = 0,
  kFifoTransferHostToTarget = 1,
  kFifoTransferPeerToPeerReader = 2,
  kFifoTransferPeerToPeerWriter = 3,
  kFifoTransferMemoryBufferReader = 4,
  kFifoTransferMemoryBufferWriter = 5,
  kFifoTransferUnknown = 255,
};

// The kind decides how variant is read: bit flags for a register, a single FifoTransferKind value
// for a FIFO.
class ResourceDescriptor : public ISerializable {
 public:
  // Two bytes for kind and variant plus 14 for the type give 16; a field added to serialize must
  // be counted here too.
  static constexpr uint32_t kRecordSize = 2 + Type::kRecordSize;
  static_assert(kRecordSize == 16);

  ResourceDescriptor() = default;
  ResourceDescriptor(uint8_t kind, uint8_t variant, const Type& type) : kind(kind), variant(variant), type(type) {}
  ~ResourceDescriptor() override = default;
  ResourceDescriptor(const ResourceDescriptor&) = default;
  ResourceDescriptor& operator=(const ResourceDescriptor&) = default;

  // Kind u8, variant u8, then the type.
  void serialize(ByteVector& bytes, nCVBREMOS100::tStatus& status) const override {
    appendLittleEndian(bytes, kind, 1, status);
    appendLittleEndian(bytes, variant, 1, status);
    type.serialize(bytes, status);
  }

  uint8_t kind = kResourceKindRegister;
  uint8_t variant = 0;
  Type type;
};

class RegisterDescriptor : public ResourceDescriptor {
 public:
  // Flags that combine: variant 3 is a writable array, variant 2 an array that is not writable.
  static constexpr uint8_t kVariantWritable = 1;
  static constexpr uint8_t kVariantArray = 2;

  RegisterDescriptor() = default;
  RegisterDescriptor(uint8_t variant, const Type& type) : ResourceDescriptor(kResourceKindRegister, variant, type) {}

  // A control: the host writes it.
  bool isWritable() const { return (variant & kVariantWritable) != 0; }
  bool isArray() const { return (variant & kVariantArray) != 0; }
};

// Adds no fields, so copying it into a plain ResourceDescriptor loses only the accessors.
class FifoDescriptor : public ResourceDescriptor {
 public:
  FifoDescriptor() : ResourceDescriptor(kResourceKindFifo, kFifoTransferUnknown, Type()) {}
  FifoDescriptor(FifoTransferKind transferKind, const Type& type)
      : ResourceDescriptor(kResourceKindFifo, transferKind, type) {}

  FifoTransferKind getTransferKind() const { return static_cast<FifoTransferKind>(variant); }
};

}  // namespace cvzeru
