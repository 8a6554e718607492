// One opened routing interface of a board, as the exported routing functions use it.
// Every operation reports failure by throwing cverr::Exception.
#pragma once

#include <cstdint>

#include "routingAdaptorInterface/TerminalIteratorInterface.h"

namespace cvtrevo {

// Texts handed out through a `char**` are placed in a buffer from the
// session's ReallocateFunction (the argument holds null or an earlier buffer
// of it); the caller owns the result.
class RoutingAdaptorSessionInterface {
 public:
  virtual ~RoutingAdaptorSessionInterface() = default;

  virtual void getHandledConstraints(char** out) = 0;
  virtual uint32_t calculateRoute(const char* seeds, const char* destinations, const char* modifiers,
                                  char** out) = 0;
  virtual void reserveRoute(uint32_t ticket, char** conflictsOut) = 0;
  virtual void programRoute(uint32_t route) = 0;
  virtual void unprogramRoute(uint32_t route) = 0;
  virtual void unreserveRoute(uint32_t route) = 0;
  virtual void beginExceptionalRouteDestruction() = 0;
  virtual void destroyRoute(uint32_t route) = 0;
  virtual void getRouteTerminalPath(uint32_t route, char** out) = 0;
  // A new iterator at the first terminal; the caller destroys it.
  virtual TerminalIteratorInterface* getAllTerminals() = 0;
  virtual uint32_t calculateResetTerminal(TerminalIteratorInterface* iterator, const char* mode) = 0;
};

}  // namespace cvtrevo
