/*
 * Derives register addresses and run, reset and abort rules from a bitfile once, so later users
 * read plain fields.
 */
#include "halvex/user/fpga/downloadedBitfile.h"

namespace cvzeru::user {
namespace {

// The marker for a missing register is passed on without the base, which would turn it into an
// ordinary address. Base 0x8000 and offset 0x10 give 0x8010.
uint32_t registerAddress(const Bitfile& bitfile, uint32_t offset) {
  if (offset == Bitfile::kNoOffset) return DownloadedBitfile::kNoRegister;
  return bitfile.getRegisterBaseOffset() + offset;
}

}  // namespace

// Members are initialised in declaration order, so bitfile must stay first: the others read it,
// and the parameter is already moved from.
DownloadedBitfile::DownloadedBitfile(std::shared_ptr<const Bitfile> applied)
    : bitfile(std::move(applied)),
      signature(FpgaSignature::fromText(bitfile->getSignature())),
      controlRegister(registerAddress(*bitfile, bitfile->getControlRegisterOffset())),
      interruptStatusRegister(registerAddress(*bitfile, bitfile->getInterruptStatusRegisterOffset())),
      allowImplicitEnableRemoval(bitfile->allowsImplicitEnableRemoval()),
      resetSupported(!bitfile->isResetNotSupported()),
      abortSupported(!bitfile->isAbortNotSupported()),
      runAfterStopBlocked(allowImplicitEnableRemoval || !(resetSupported && abortSupported)),
      autoRunWhenDownloaded(bitfile->isAutoRunWhenDownloaded()) {}

}  // namespace cvzeru::user
