/*
 * Appends kernel results as JSON to a text buffer. Each writer starts at the root array's closing
 * bracket and passes the position it gets back to the next call, since growth can move the storage
 * and leave older positions pointing at freed memory. With nothing to write the buffer is left as
 * it was, which is "[]" when new.
 */
#include "cvfoskra/routeOutputs.h"

#include <new>

#include "cvfoskra/routeInputs.h"
#include "cvfoskra/terminalNames.h"

namespace cvfosk {
namespace {

// A writer answers null only when the buffer could not grow.
char* checked(char* position) {
  // Throwing lets the callers' catch blocks deal with a text cut short: getHandledConstraints
  // turns it into a located code, and calculateRoute destroys its routes.
  if (position == nullptr) throw std::bad_alloc();
  return position;
}

}  // namespace

void writeHandledConstraints(JsonTextBuffer& buffer) {
  const cverr::JsonGrowHook hook = buffer.growHook();
  char* end = buffer.arrayEnd();
  for (const HandledConstraint& entry : kHandledConstraints)
    end = checked(cverr::jsonAddString(end, nullptr, entry.name, hook));
}

void writeRoutes(JsonTextBuffer& buffer, cvtrevo::RoutingAdaptorSessionInterface& session,
                 const nCVMALENOOSTRAU_24_0::RouteResult* results, size_t count) {
  const cverr::JsonGrowHook hook = buffer.growHook();
  char* end = buffer.arrayEnd();
  for (size_t i = 0; i < count; ++i) {
    const auto& result = results[i];
    const char* destination = terminalNameById(session, result.destinationTerminalId);
    char* element = checked(cverr::jsonAddObject(end, nullptr, hook));
    element = checked(cverr::jsonAddUInt(element, "ticket", result.ticket, hook));
    element = checked(cverr::jsonAddString(element, "destination", destination, hook));
    element = checked(cverr::jsonAddUInt(element, "cost", result.cost, hook));
    element = checked(cverr::jsonAddUInt(element, "indexOfStartingSeed", result.seedIndex, hook));
    char* constraints = checked(cverr::jsonAddObject(element, "constraints", hook));
    // Written only when inversion is needed; otherwise the route shows "constraints":{}.
    if (result.inversionNeeded) constraints = checked(cverr::jsonAddBool(constraints, "inversionNeeded", true, hook));
    // Two levels to leave, the constraints object and then the route object, which puts end back
    // in the root array for the next route.
    end = cverr::jsonLeave(cverr::jsonLeave(constraints));
  }
}

void writeConflicts(JsonTextBuffer& buffer, const nCVMALENOOSTRAU_24_0::RouteConflict* conflicts, size_t count) {
  const cverr::JsonGrowHook hook = buffer.growHook();
  char* end = buffer.arrayEnd();
  for (size_t i = 0; i < count; ++i) {
    char* element = checked(cverr::jsonAddObject(end, nullptr, hook));
    element = checked(cverr::jsonAddULong(element, "sessionId", conflicts[i].sessionId, hook));
    element = checked(cverr::jsonAddUInt(element, "ticket", conflicts[i].ticket, hook));
    end = cverr::jsonLeave(element);
  }
}

// Ids that repeat are written again, so count ids add count names.
void writeTerminalPath(JsonTextBuffer& buffer, cvtrevo::RoutingAdaptorSessionInterface& session,
                       const uint32_t* ids, size_t count) {
  const cverr::JsonGrowHook hook = buffer.growHook();
  char* end = buffer.arrayEnd();
  for (size_t i = 0; i < count; ++i)
    end = checked(cverr::jsonAddString(end, nullptr, terminalNameById(session, ids[i]), hook));
}

}  // namespace cvfosk
