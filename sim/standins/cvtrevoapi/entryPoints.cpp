// The 57 entry points of the route-configuration client. The eight that the
// plugin calls go to the in-process route service; the others answer 0.
#include <cstdint>

#include "standins/cvtrevoapi/routeService.h"

using cvsim::standin::StatusRecord;
namespace trevo = cvsim::standin::trevo;
using word = std::uint64_t;

// Gives each entry point an unmangled, exported name; the macros further down rely on it for the
// names they build.
#define CVTREVO_EXPORT extern "C" __attribute__((visibility("default")))

// Answers 0 without opening anything when the status already holds a failure. The service numbers
// sessions from 1, so 0 cannot be mistaken for a session.
CVTREVO_EXPORT word cvtrevoapi_createSession(StatusRecord* status) {
  if (cvsim::standin::failed(status)) return 0;
  return trevo::createSession();
}

// Takes no status, so an unknown session goes unreported: the service then finds nothing to erase.
// The routes of a known session go with it.
CVTREVO_EXPORT void cvtrevoapi_destroySession(word session) { trevo::destroySession(session); }

CVTREVO_EXPORT std::uint32_t cvtrevoapi_calculateRoute(word session, const char* source, const char* destination,
                                                       void* /*attributes*/, StatusRecord* status) {
  // Null names become empty strings, because building a std::string from a null pointer is
  // undefined. The service then rejects the empty name with kInvalidParameter, so null and "" get
  // the same answer.
  return trevo::calculateRoute(session, source ? source : "", destination ? destination : "", status);
}

// Second step of a route's life: calculate, reserve, program. Conflicts with other sessions are
// checked again here, since calculating a route holds none of its terminals.
CVTREVO_EXPORT void cvtrevoapi_reserveRoute(word session, std::uint32_t route, StatusRecord* status) {
  trevo::reserveRoute(session, route, status);
}

// Needs a route that is reserved already; otherwise the service sets kInvalidParameter and leaves
// the route as it was.
CVTREVO_EXPORT void cvtrevoapi_programRoute(word session, std::uint32_t route, StatusRecord* status) {
  trevo::programRoute(session, route, status);
}

// Leaves the reservation in place, so the route can be programmed again without reserving it anew.
CVTREVO_EXPORT void cvtrevoapi_unprogramRoute(word session, std::uint32_t route, StatusRecord* status) {
  trevo::unprogramRoute(session, route, status);
}

// Also ends programming, so calling it on a programmed route needs no unprogram call first.
CVTREVO_EXPORT void cvtrevoapi_unreserveRoute(word session, std::uint32_t route, StatusRecord* status) {
  trevo::unreserveRoute(session, route, status);
}

// Accepts a route in whatever state it is; a reservation it still holds disappears with it.
CVTREVO_EXPORT void cvtrevoapi_destroyRoute(word session, std::uint32_t route, StatusRecord* status) {
  trevo::destroyRoute(session, route, status);
}

// Entry points the plugin never calls, by argument shape.
#define WORDS1(name) \
  CVTREVO_EXPORT word cvtrevoapi_##name(word) { return 0; }
// The name is pasted behind the prefix: WORDS2(createRemoteSession) defines
// cvtrevoapi_createRemoteSession, taking two words.
#define WORDS2(name) \
  CVTREVO_EXPORT word cvtrevoapi_##name(word, word) { return 0; }
#define WORDS3(name) \
  CVTREVO_EXPORT word cvtrevoapi_##name(word, word, word) { return 0; }
#define WORDS4(name) \
  CVTREVO_EXPORT word cvtrevoapi_##name(word, word, word, word) { return 0; }
// Spells out the 32-bit middle argument instead of passing it as a word, so the signature keeps
// that argument's width.
#define WORD_U32_WORD(name) \
  CVTREVO_EXPORT word cvtrevoapi_##name(word, std::uint32_t, word) { return 0; }
#define WORD_BOOL_WORD(name) \
  CVTREVO_EXPORT word cvtrevoapi_##name(word, bool, word) { return 0; }
#define WORD_WORD_BOOL_WORD(name) \
  CVTREVO_EXPORT word cvtrevoapi_##name(word, word, bool, word) { return 0; }

// The parameters of all these functions are unnamed: nothing is read or written through a pointer
// passed as a word, so output arguments and status records keep what the caller put there. A
// caller sees only the 0, which reads as a null handle or as false.
WORDS2(createRemoteSession)
WORDS1(createImmediateSession)
WORDS4(destroyImmediateRoute)
WORDS2(destroyAllImmediateRoutes)
WORDS3(destroyImmediateRoutesOnDevice)
WORDS3(destroyImmediateRoutesFromSource)
WORDS3(destroyImmediateRoutesToDest)
WORD_U32_WORD(showRoute)
WORD_U32_WORD(getRouteInfo)
WORDS1(DeviceContainer_begin)
WORDS1(DeviceIterator_next)
WORDS2(DeviceIterator_getTerminalContainer)
WORDS2(DeviceIterator_getDeviceName)
WORDS2(DeviceIterator_isEnd)
WORDS1(DeviceContainer_destroy)
WORDS2(getSystemChangeNumber)
WORD_U32_WORD(hasTerminalInformationChanged)
WORDS2(getRoutableDevices)
WORDS4(getTerminalNamesAndAttributesForDevice)
WORDS1(destroyStringArray)
WORDS1(destroyString)
WORDS4(resetTerminal)
WORDS4(calculateResetTerminal)
WORDS3(validateTerminalURI)
WORDS4(areTerminalURIsEqual)
WORDS1(TerminalContainer_begin)
WORDS1(TerminalIterator_next)
WORDS2(TerminalIterator_isEnd)
WORDS1(TerminalContainer_destroy)
WORDS4(TerminalIterator_getStringAttribute)
WORDS4(TerminalIterator_getBoolAttribute)
WORDS1(RouteAttributes_new)
WORDS1(RouteAttributes_destroy)
WORDS1(RouteAttributes_getConstraints)
WORDS1(RouteAttributes_getSourceConstraints)
WORDS1(RouteAttributes_getDestinationConstraints)
WORD_U32_WORD(RouteAttributes_setLifetime)
WORD_U32_WORD(RouteAttributes_setCalculationTargetState)
WORD_BOOL_WORD(RouteAttributes_setForceMultiDeviceRoute)
WORDS3(RouteAttributes_setOwnerName)
WORD_WORD_BOOL_WORD(RouteConstraints_setBoolConstraint)
WORDS4(RouteConstraints_setStringConstraint)
WORDS1(RouteAttributes_getOptionalModifiers)
WORDS1(RouteAttributes_getRequiredModifiers)
WORDS1(RouteAttributes_getDestinationRequiredModifiers)
WORD_WORD_BOOL_WORD(RouteModifiers_setBoolModifier)
WORDS4(RouteModifiers_setStringModifier)
WORDS3(initiateDeviceReset)
WORDS3(completeDeviceReset)
