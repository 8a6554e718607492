/*
 * Answers attribute, interface and I/O value requests straight from the board's state, reading
 * arguments and writing answers at fixed byte offsets. acceptRequest merely zeroes the output, if
 * there is one.
 */
#include "model/boardState.h"
#include "model/handlers.h"

namespace cvsim::model {

void acceptRequest(RequestContext& request) {
  if (request.outputSize > 0) std::memset(request.output, 0, request.outputSize);
}

void handleGetAttribute(RequestContext& request) {
  const auto id = request.in<std::uint32_t>(0);
  // Looked up with find, since operator[] would add an entry for an unknown id and make the next
  // query succeed.
  const auto found = request.board.attributes.find(id);
  request.out<std::uint32_t>(0, found == request.board.attributes.end() ? 0 : found->second);
  request.setStatus(found == request.board.attributes.end() ? kStatusAttributeNotHandled : 0);
}

void handleSetAttribute(RequestContext& request) {
  request.board.attributes[request.in<std::uint32_t>(0)] = request.in<std::uint32_t>(4);
  request.setStatus(0);
}

void handleIsInterfaceValid(RequestContext& request) {
  std::memset(request.output, 0, request.outputSize);
  request.out<std::uint8_t>(0, request.board.interfaceValid ? 1 : 0);
  request.setStatus(0);
}

void handleGetIoValue(RequestContext& request) {
  request.out<std::uint32_t>(0, request.board.ioValue);
  request.setStatus(0);
}

}  // namespace cvsim::model
