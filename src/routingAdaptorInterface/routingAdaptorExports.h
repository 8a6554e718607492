// The routing adaptor as a route-configuration service loads it: C functions
// over opaque session and iterator pointers that report through the caller's
// cverr::Status. A function given a status does nothing when it holds an
// error; a null status, session, iterator or out argument is refused (with a
// null status nothing is done, since nothing could be reported).
#pragma once

#include <cstdint>

#include "errors/status.h"
#include "routingAdaptorInterface/RoutingAdaptorSessionInterface.h"
#include "routingAdaptorInterface/TerminalIteratorInterface.h"
#include "routingAdaptorInterface/routingAdaptorTypes.h"

// C linkage keeps the names unmangled, so a loader can look them up as written, and default
// visibility keeps them exported in a build that hides symbols. The definitions do not repeat the
// macro: they take both from these declarations, so declare a new export here first.
#define CVTREVO_RA_EXPORT extern "C" __attribute__((visibility("default")))

using cvtrevoRaSession = cvtrevo::RoutingAdaptorSessionInterface;
using cvtrevoRaIterator = cvtrevo::TerminalIteratorInterface;

// Returns null on failure. The caller owns the session and ends it with destroySession; reallocate
// must not be null, while demotion may be.
CVTREVO_RA_EXPORT cvtrevoRaSession* cvtrevo_ra_cvmalenoostrau_createSessionWithDemotionFunc(
    const char* routingInterfacePath, cvtrevo::ReallocateFunction reallocate, cvtrevo::DemotionFunction demotion,
    void* context, cverr::Status* status);
// Like the function above, with no demotion function and a null context.
CVTREVO_RA_EXPORT cvtrevoRaSession* cvtrevo_ra_cvmalenoostrau_createSession(const char* routingInterfacePath,
                                                                            cvtrevo::ReallocateFunction reallocate,
                                                                            cverr::Status* status);
// Accepts null. Use no copy of the pointer afterwards: the exports can tell null from non-null,
// but not a live session from a deleted one.
CVTREVO_RA_EXPORT void cvtrevo_ra_cvmalenoostrau_destroySession(cvtrevoRaSession* session);
// With no return value, only the status tells whether the call worked.
CVTREVO_RA_EXPORT void cvtrevo_ra_cvmalenoostrau_getHandledConstraints(cvtrevoRaSession* session, char** out,
                                                                       cverr::Status* status);
// Returns 0 when the call is refused or throws; go by the status, not by the number.
CVTREVO_RA_EXPORT uint32_t cvtrevo_ra_cvmalenoostrau_calculateRoute(cvtrevoRaSession* session, const char* seeds,
                                                                    const char* destinations,
                                                                    const char* modifiers, char** out,
                                                                    cverr::Status* status);
// Takes a ticket where the neighbouring calls take a route; the number is passed to the session
// unchanged.
CVTREVO_RA_EXPORT void cvtrevo_ra_cvmalenoostrau_reserveRoute(cvtrevoRaSession* session, uint32_t ticket,
                                                              char** conflictsOut, cverr::Status* status);
// Reports through the status, unlike unprogramRoute, which has none.
CVTREVO_RA_EXPORT void cvtrevo_ra_cvmalenoostrau_programRoute(cvtrevoRaSession* session, uint32_t route,
                                                              cverr::Status* status);
// Neither a null session nor a failure is reported, so a caller can go on with its cleanup but
// cannot learn whether this step worked.
CVTREVO_RA_EXPORT void cvtrevo_ra_cvmalenoostrau_unprogramRoute(cvtrevoRaSession* session, uint32_t route);
CVTREVO_RA_EXPORT void cvtrevo_ra_cvmalenoostrau_unreserveRoute(cvtrevoRaSession* session, uint32_t route);
// The arguments after the session are not read.
CVTREVO_RA_EXPORT void cvtrevo_ra_cvmalenoostrau_beginExceptionalRouteDestruction(cvtrevoRaSession* session, ...);
// Failures are dropped here too, as for the other calls without a status.
CVTREVO_RA_EXPORT void cvtrevo_ra_cvmalenoostrau_destroyRoute(cvtrevoRaSession* session, uint32_t route);
CVTREVO_RA_EXPORT void cvtrevo_ra_cvmalenoostrau_getRouteTerminalPath(cvtrevoRaSession* session, uint32_t route,
                                                                      char** out, cverr::Status* status);
// Needs neither session nor status, so a loader can compare versions before it creates anything.
CVTREVO_RA_EXPORT uint32_t cvtrevo_ra_cvmalenoostrau_getAPIVersion();
// The caller owns the iterator and releases it with TerminalIterator_destroy; null on failure.
CVTREVO_RA_EXPORT cvtrevoRaIterator* cvtrevo_ra_cvmalenoostrau_getAllTerminals(cvtrevoRaSession* session,
                                                                               cverr::Status* status);
// Does not advance once the status holds an error, so a loop must test the status as well as
// isEnd, or it may never finish.
CVTREVO_RA_EXPORT void cvtrevo_ra_cvmalenoostrau_TerminalIterator_next(cvtrevoRaIterator* iterator,
                                                                       cverr::Status* status);
// True for a null iterator and after an exception as well as at the real end.
CVTREVO_RA_EXPORT bool cvtrevo_ra_cvmalenoostrau_TerminalIterator_isEnd(cvtrevoRaIterator* iterator);
// False is also the failure value, so check the status before relying on it.
CVTREVO_RA_EXPORT bool cvtrevo_ra_cvmalenoostrau_TerminalIterator_getBoolAttribute(cvtrevoRaIterator* iterator,
                                                                                   const char* name,
                                                                                   cverr::Status* status);
// Null can mean an absent text or a failure; only the status separates the two.
CVTREVO_RA_EXPORT const char* cvtrevo_ra_cvmalenoostrau_TerminalIterator_getStringAttribute(
    cvtrevoRaIterator* iterator, const char* name, cverr::Status* status);
// A failure gives 0, which may also be a real value.
CVTREVO_RA_EXPORT uint32_t cvtrevo_ra_cvmalenoostrau_TerminalIterator_getU32Attribute(cvtrevoRaIterator* iterator,
                                                                                      const char* name,
                                                                                      cverr::Status* status);
CVTREVO_RA_EXPORT void cvtrevo_ra_cvmalenoostrau_TerminalIterator_resetTerminal(cvtrevoRaIterator* iterator,
                                                                                const char* mode,
                                                                                cverr::Status* status);
// Despite its name it takes the session first and then the iterator, and neither may be null.
CVTREVO_RA_EXPORT uint32_t cvtrevo_ra_cvmalenoostrau_TerminalIterator_calculateResetTerminal(
    cvtrevoRaSession* session, cvtrevoRaIterator* iterator, const char* mode, cverr::Status* status);
// Accepts null; otherwise call it once for each iterator.
CVTREVO_RA_EXPORT void cvtrevo_ra_cvmalenoostrau_TerminalIterator_destroy(cvtrevoRaIterator* iterator);
