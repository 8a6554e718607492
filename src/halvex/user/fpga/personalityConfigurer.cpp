/*
 * Serializes the bitfile's personality, sends it with the bitstream in one kernel request and arms
 * the caller's guard once that succeeds.
 */
#include "halvex/user/fpga/personalityConfigurer.h"

#include "errors/exception.h"
#include "errors/statusCodes.h"
#include "halvex/user/fpga/personalitySerializers.h"
#include "halvex/user/session/basics/byteCount.h"
#include "halvex/user/session/basics/throwIfFailed.h"

namespace cvzeru {

void PersonalityConfigurerCommon::configure(bool*) { cverr::throwStatus(nCVBREMOS100::cvbremoerr_internalError); }

void PersonalityConfigurerCommon::configure(SessionCloseGuard& guard, bool* downloadedNow) {
  // Must live until the request returns, which gets raw pointers into its buffers.
  const SerializedPersonality personality(bitfile_, openFlags_);
  const Bitstream& bitstream = bitfile_.getBitstream();
  // Sizes are narrowed before the request, so a failing conversion never reaches the kernel.
  const uint32_t commonBytes = checkedNarrowToU32(personality.commonData.size());
  const uint32_t fifoBytes = checkedNarrowToU32(personality.fifoData.size());
  const uint32_t bitstreamBytes = checkedNarrowToU32(bitstream.size());
  nCVBREMOS100::tStatus status = requestStatus();
  configurePersonality_->configurePersonality(
      commonBytes ? personality.commonData.data() : nullptr, commonBytes,
      fifoBytes ? personality.fifoData.data() : nullptr, fifoBytes, bitstream.data(), bitstreamBytes,
      downloadedNow, &status);
  throwIfFailed(status);
  // A failed request has thrown by now, leaving the guard unarmed, so no session is closed that
  // was never opened.
  guard.armed = true;
}

}  // namespace cvzeru
