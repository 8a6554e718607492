// The route operations that are one kernel request each.
#include "cvfoskra/FOSKRoutingAdaptorSession.h"
#include "cvfoskra/FOSKTerminalIterator.h"
#include "cvfoskra/foskErrors.h"
#include "errors/exception.h"
#include "errors/locatedThrow.h"
#include "errors/statusCodes.h"

namespace cvfosk {
namespace {

using nCVBREMOS100::tStatus;

constexpr cverr::SourceLocation kBadResetModeSite{kAdaptorFile, 402, kComponent, kBadSelectorConstant};

// The kernel's code, thrown bare.
void throwIfFailed(const tStatus& status) {
  // Codes that isFail does not count as failures are dropped here, and the caller sees a normal
  // return.
  if (status.isFail()) cverr::throwStatus(static_cast<int32_t>(status.code));
}

}  // namespace

// The route number is passed on as given; the kernel's answer in status alone decides between
// return and throw.
void FOSKRoutingAdaptorSession::programRoute(uint32_t route) {
  tStatus status(tStatus::kShortFormSize);
  proxy_.programRoute(route, &status);
  throwIfFailed(status);
}

void FOSKRoutingAdaptorSession::unprogramRoute(uint32_t route) {
  tStatus status(tStatus::kShortFormSize);
  proxy_.unprogramRoute(route, &status);
  throwIfFailed(status);
}

void FOSKRoutingAdaptorSession::unreserveRoute(uint32_t route) {
  tStatus status(tStatus::kShortFormSize);
  proxy_.unreserveRoute(route, &status);
  throwIfFailed(status);
}

// Unlike destroyRoutesQuietly, which serves clean-up, this reports a failed destruction to the
// caller.
void FOSKRoutingAdaptorSession::destroyRoute(uint32_t route) {
  tStatus status(tStatus::kShortFormSize);
  proxy_.destroyRoute(route, &status);
  throwIfFailed(status);
}

// Checks the mode before the iterator, so when both are bad the selector code is thrown. The
// kernel is asked only once both have passed: "floating" sends 1 with the terminal's id, "default"
// sends 0.
uint32_t FOSKRoutingAdaptorSession::calculateResetTerminal(cvtrevo::TerminalIteratorInterface* iterator,
                                                           const char* mode) {
  uint32_t floating = 0;
  if (!parseResetMode(mode, floating)) cverr::LocatedThrow(nCVBREMOS100::cvteskerr_badSelector, kBadResetModeSite).raise();
  // Only iterators of this library, standing on a terminal, name one.
  auto* terminals = dynamic_cast<FOSKTerminalIterator*>(iterator);
  // A null iterator, one of another class and one past the end all give null here and get the same
  // code.
  const TerminalRecord* terminal = terminals ? terminals->currentTerminal() : nullptr;
  if (terminal == nullptr) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  tStatus status(tStatus::kShortFormSize);
  const uint32_t result = proxy_.calculateResetTerminal(sessionId(), terminal->id, floating, &status);
  throwIfFailed(status);
  return result;
}

}  // namespace cvfosk
