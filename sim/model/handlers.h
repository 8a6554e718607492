// Behaviour of the requests the model answers.
#pragma once

#include "model/request.h"

namespace cvsim::model {

// Zeroes the output record and answers status 0.
void acceptRequest(RequestContext& request);

void handleGetAttribute(RequestContext& request);
void handleSetAttribute(RequestContext& request);
void handleIsInterfaceValid(RequestContext& request);
void handleGetIoValue(RequestContext& request);

void handleRead32(RequestContext& request);
void handleWrite32(RequestContext& request);
void handleReadBlock(RequestContext& request);
void handleWriteBlock(RequestContext& request);

// Driver status codes the model answers with.
inline constexpr std::int32_t kStatusInvalidParameter = -52005;
inline constexpr std::int32_t kStatusAttributeNotHandled = -63196;

}  // namespace cvsim::model
