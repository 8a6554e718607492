// The two records the kernel receives with a personality: 48 bytes of common
// data, and 37 bytes per DMA channel.
#pragma once

#include <cstdint>

#include "halvex/user/bitfile/bitfile.h"
#include "halvex/user/bitfile/serializable.h"

namespace cvzeru {

class CommonDataSerializer final : public ISerializable {
 public:
  static constexpr uint32_t kRecordSize = 48;

  // The bitfile is not owned.
  CommonDataSerializer(const Bitfile& bitfile, uint32_t openFlags) : bitfile_(bitfile), openFlags_(openFlags) {}
  // The signature text giving fewer than four words throws -52005.
  void serialize(ByteVector& bytes, nCVBREMOS100::tStatus& status) const override;

 private:
  const Bitfile& bitfile_;
  uint32_t openFlags_;
};

class FifosSerializer final : public ISerializable {
 public:
  explicit FifosSerializer(const Bitfile& bitfile) : bitfile_(bitfile) {}
  // Every channel, in number order, visible or not.
  void serialize(ByteVector& bytes, nCVBREMOS100::tStatus& status) const override;

 private:
  const Bitfile& bitfile_;
};

// What one configure request sends; the bitstream is the bitfile's own block.
struct SerializedPersonality {
  SerializedPersonality(const Bitfile& bitfile, uint32_t openFlags);

  ByteVector commonData;
  ByteVector fifoData;
  const Bitfile& bitfile;
};

}  // namespace cvzeru
