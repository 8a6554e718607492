// The image, interrupt and flash requests: the FPGA side of each board.
#pragma once

#include "model/request.h"

namespace cvsim::model {

// Answers one byte: 1 when the image was downloaded, 0 when the loaded one was kept.
void handleConfigurePersonality(RequestContext& request);
// A nonzero byte at offset 8 also resets the FPGA.
void handleCloseSession(RequestContext& request);
void handleDownloadBitstream(RequestContext& request);
void handlePrepareResetOrAbort(RequestContext& request);
void handleResetFpga(RequestContext& request);
void handleAbortFpga(RequestContext& request);
void handleReserveIrqContext(RequestContext& request);
void handleUnreserveIrqContext(RequestContext& request);
// Takes a mask and a timeout in milliseconds; answers the latched bits and a timed-out byte.
void handleWaitOnIrqs(RequestContext& request);
void handleWriteFlashImage(RequestContext& request);
void handleSetFlashValue(RequestContext& request);
void handleGetFlashValue(RequestContext& request);
void handleClearFlashImage(RequestContext& request);

}  // namespace cvsim::model
