// The FIFO requests: the DMA engine's side of the host's ring buffers.
#pragma once

#include "model/request.h"

namespace cvsim::model {

void handleConfigureBuffer(RequestContext& request);
void handleReleaseBuffer(RequestContext& request);
void handleStartFifo(RequestContext& request);
void handleStopFifo(RequestContext& request);
void handleWaitForBytes(RequestContext& request);
void handleReleaseBytes(RequestContext& request);
void handleUnconfigureFifo(RequestContext& request);

// Driver status codes of the FIFO requests.
inline constexpr std::int32_t kStatusFifoStopped = -50405;
inline constexpr std::int32_t kStatusFifoNotRunning = -52010;

}  // namespace cvsim::model
