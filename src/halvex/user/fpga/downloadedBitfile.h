// The bitfile applied to an FPGA, with what is derived from it once.
#pragma once

#include <cstdint>
#include <memory>

#include "halvex/user/bitfile/bitfile.h"
#include "halvex/user/fpga/fpgaSignature.h"

namespace cvzeru::user {

struct DownloadedBitfile {
  static constexpr uint32_t kNoRegister = 0xFFFFFFFF;

  // -52005 when the signature text gives fewer than four words.
  explicit DownloadedBitfile(std::shared_ptr<const Bitfile> bitfile);

  std::shared_ptr<const Bitfile> bitfile;
  FpgaSignature signature;
  uint32_t controlRegister;
  uint32_t interruptStatusRegister;
  bool allowImplicitEnableRemoval;
  bool resetSupported;
  bool abortSupported;
  bool runAfterStopBlocked;
  bool autoRunWhenDownloaded;
};

}  // namespace cvzeru::user
