// Thin C functions over the routing adaptor session and terminal iterator:
// each forwards to one operation and turns its exceptions into the caller's status.
#include "routingAdaptorInterface/routingAdaptorExports.h"

#include <new>

#include "cvfoskra/FOSKRoutingAdaptorSession.h"
#include "errors/exception.h"
#include "errors/statusCodes.h"

namespace {

// The names are string literals and each location built from them is static, so both outlast the
// export that reports them.
constexpr const char* kExportsFile = "routingAdaptorInterface/routingAdaptorExports";
constexpr const char* kComponent = "cvmalenoostrau";

// The location of the calling export's line, for an out-of-memory report.
#define CVTREVO_RA_SITE(errorConstant)                                                           \
  ([]() -> const ::cverr::SourceLocation& {                                                      \
    static constexpr ::cverr::SourceLocation kSite{kExportsFile, __LINE__, kComponent, errorConstant}; \
    return kSite;                                                                                \
  }())
// The text only names the error inside the report. The code a caller tests is set in guarded, so
// another kind of site needs a handler there as well.
#define CVTREVO_RA_MEMORY_SITE() CVTREVO_RA_SITE("nCVBREMOS100::tStatus::kMemoryFull")
#define CVTREVO_RA_INTERNAL_SITE() CVTREVO_RA_SITE("cvbremoerr_internalError")

// Runs `operation` for a caller's status: nothing when the status holds an
// error; exceptions become the status and the failure value is answered.
template <typename Result, typename Operation>
Result guarded(cverr::Status* status, Result failure, const cverr::SourceLocation& memorySite,
               const cverr::SourceLocation& internalSite, Operation&& operation) {
  // A status that already failed stops the operation before it starts, so a caller can chain
  // several exports and check once at the end: the first error stays and the later calls have no
  // effect.
  if (status == nullptr || status->isFail()) return failure;
  try {
    // The operation's own result is answered even if it wrote an error into the status without
    // throwing, as the attribute getters may. The failure value stands in only for a thrown error.
    return operation();
  } catch (const std::bad_alloc&) {
    // Caught ahead of the catch-all so that running out of memory keeps its own code instead of
    // ending as cvbremoerr_internalError.
    status->setCodeWithLocation(nCVBREMOS100::cvbremoerr_memoryFull, memorySite);
  } catch (cverr::ExceptionBase& exception) {
    // The exception brings a status of its own, which is passed on whole; the null checks in
    // required reach the caller this way.
    status->merge(exception.status);
  } catch (...) {
    // Nothing may leave through a C boundary.
    status->setCodeWithLocation(nCVBREMOS100::cvbremoerr_internalError, internalSite);
  }
  // Reached only from one of the handlers, so the caller's status has been given the error by now.
  return failure;
}

// Fills the third and fourth parameters of guarded, in that order. It has to stay a macro:
// expanded in the export, it takes that export's __LINE__, while a helper function would report
// one line for all of them.
#define CVTREVO_RA_SITES CVTREVO_RA_MEMORY_SITE(), CVTREVO_RA_INTERNAL_SITE()

// For the operations whose failures the caller never hears of.
template <typename Operation>
void dropFailures(Operation&& operation) {
  // No status is at hand to carry an error, yet an exception still must not leave an extern "C"
  // function.
  try {
    operation();
  } catch (...) {
  }
}

// A null session or iterator is the caller's mistake, reported like any failure.
template <typename Pointer>
Pointer& required(Pointer& pointer) {
  // Leaves by exception, so call it only inside an operation run by guarded. It works on function
  // pointers too, as the check of reallocate shows.
  if (pointer == nullptr) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  return pointer;
}

}  // namespace

cvtrevoRaSession* cvtrevo_ra_cvmalenoostrau_createSessionWithDemotionFunc(const char* routingInterfacePath,
                                                                          cvtrevo::ReallocateFunction reallocate,
                                                                          cvtrevo::DemotionFunction demotion,
                                                                          void* context, cverr::Status* status) {
  // The cast fixes Result as the session pointer type; a bare nullptr would deduce std::nullptr_t,
  // to which the lambda's pointer does not convert.
  return guarded(status, static_cast<cvtrevoRaSession*>(nullptr), CVTREVO_RA_SITES, [&] {
    // Checked before a session is created. The path, demotion and context are handed on as they
    // came, and a null demotion is the normal case for createSession.
    required(reallocate);
    return cvfosk::createRoutingAdaptorSession(routingInterfacePath, reallocate, demotion, context);
  });
}

cvtrevoRaSession* cvtrevo_ra_cvmalenoostrau_createSession(const char* routingInterfacePath,
                                                          cvtrevo::ReallocateFunction reallocate,
                                                          cverr::Status* status) {
  // Errors are caught in the function called here, so this one needs no guard of its own.
  return cvtrevo_ra_cvmalenoostrau_createSessionWithDemotionFunc(routingInterfacePath, reallocate, nullptr, nullptr,
                                                                 status);
}

// Deleting null does nothing, so a caller may pass on the null of a failed creation.
void cvtrevo_ra_cvmalenoostrau_destroySession(cvtrevoRaSession* session) { delete session; }

void cvtrevo_ra_cvmalenoostrau_getHandledConstraints(cvtrevoRaSession* session, char** out, cverr::Status* status) {
  // guarded needs a result type, so exports that return nothing use a dummy int: 0 as the failure
  // value and 0 from the lambda, both discarded.
  guarded(status, 0, CVTREVO_RA_SITES, [&] {
    required(session)->getHandledConstraints(out);
    return 0;
  });
}

uint32_t cvtrevo_ra_cvmalenoostrau_calculateRoute(cvtrevoRaSession* session, const char* seeds,
                                                  const char* destinations, const char* modifiers, char** out,
                                                  cverr::Status* status) {
  // The failure value is 0u rather than 0 so that Result is unsigned, like the number the session
  // returns.
  return guarded(status, 0u, CVTREVO_RA_SITES, [&] { return required(session)->calculateRoute(seeds, destinations, modifiers, out); });
}

void cvtrevo_ra_cvmalenoostrau_reserveRoute(cvtrevoRaSession* session, uint32_t ticket, char** conflictsOut,
                                            cverr::Status* status) {
  guarded(status, 0, CVTREVO_RA_SITES, [&] {
    // Only the session is checked in this layer; ticket and conflictsOut go on as given.
    required(session)->reserveRoute(ticket, conflictsOut);
    return 0;
  });
}

void cvtrevo_ra_cvmalenoostrau_programRoute(cvtrevoRaSession* session, uint32_t route, cverr::Status* status) {
  guarded(status, 0, CVTREVO_RA_SITES, [&] {
    required(session)->programRoute(route);
    return 0;
  });
}

void cvtrevo_ra_cvmalenoostrau_unprogramRoute(cvtrevoRaSession* session, uint32_t route) {
  // A null session is skipped silently instead of going through required, because there is no
  // status in which to refuse it.
  if (session) dropFailures([&] { session->unprogramRoute(route); });
}

void cvtrevo_ra_cvmalenoostrau_unreserveRoute(cvtrevoRaSession* session, uint32_t route) {
  if (session) dropFailures([&] { session->unreserveRoute(route); });
}

void cvtrevo_ra_cvmalenoostrau_beginExceptionalRouteDestruction(cvtrevoRaSession* session, ...) {
  // Only the session is forwarded; no va_list is opened for the rest.
  if (session) dropFailures([&] { session->beginExceptionalRouteDestruction(); });
}

void cvtrevo_ra_cvmalenoostrau_destroyRoute(cvtrevoRaSession* session, uint32_t route) {
  if (session) dropFailures([&] { session->destroyRoute(route); });
}

void cvtrevo_ra_cvmalenoostrau_getRouteTerminalPath(cvtrevoRaSession* session, uint32_t route, char** out,
                                                    cverr::Status* status) {
  guarded(status, 0, CVTREVO_RA_SITES, [&] {
    required(session)->getRouteTerminalPath(route, out);
    return 0;
  });
}

// Answers 3 at present, from the constant in routingAdaptorTypes.h.
uint32_t cvtrevo_ra_cvmalenoostrau_getAPIVersion() { return cvtrevo::kRoutingAdaptorApiVersion; }

cvtrevoRaIterator* cvtrevo_ra_cvmalenoostrau_getAllTerminals(cvtrevoRaSession* session, cverr::Status* status) {
  return guarded(status, static_cast<cvtrevoRaIterator*>(nullptr),
                            CVTREVO_RA_SITES, [&] { return required(session)->getAllTerminals(); });
}

void cvtrevo_ra_cvmalenoostrau_TerminalIterator_next(cvtrevoRaIterator* iterator, cverr::Status* status) {
  guarded(status, 0, CVTREVO_RA_SITES, [&] {
    required(iterator)->next();
    return 0;
  });
}

bool cvtrevo_ra_cvmalenoostrau_TerminalIterator_isEnd(cvtrevoRaIterator* iterator) {
  // Null counts as the end, so a loop over the null answer of a failed getAllTerminals runs zero
  // times.
  if (iterator == nullptr) return true;
  try {
    return iterator->isEnd();
  } catch (...) {
    // An iterator that throws also reports its end; answering false could keep a caller's loop
    // running forever.
    return true;
  }
}

bool cvtrevo_ra_cvmalenoostrau_TerminalIterator_getBoolAttribute(cvtrevoRaIterator* iterator, const char* name,
                                                                 cverr::Status* status) {
  // Dereferencing status is fine here because guarded has returned before this point when it is
  // null.
  return guarded(status, false, CVTREVO_RA_SITES, [&] { return required(iterator)->getBoolAttribute(name, *status); });
}

const char* cvtrevo_ra_cvmalenoostrau_TerminalIterator_getStringAttribute(cvtrevoRaIterator* iterator,
                                                                          const char* name,
                                                                          cverr::Status* status) {
  return guarded(status, static_cast<const char*>(nullptr),
                            CVTREVO_RA_SITES, [&] { return required(iterator)->getStringAttribute(name, *status); });
}

uint32_t cvtrevo_ra_cvmalenoostrau_TerminalIterator_getU32Attribute(cvtrevoRaIterator* iterator, const char* name,
                                                                    cverr::Status* status) {
  return guarded(status, 0u, CVTREVO_RA_SITES, [&] { return required(iterator)->getU32Attribute(name, *status); });
}

void cvtrevo_ra_cvmalenoostrau_TerminalIterator_resetTerminal(cvtrevoRaIterator* iterator, const char* mode,
                                                              cverr::Status* status) {
  guarded(status, 0, CVTREVO_RA_SITES, [&] {
    // An error can arrive in two ways: written into the status by the iterator, or thrown and
    // merged by guarded.
    required(iterator)->resetTerminal(mode, *status);
    return 0;
  });
}

uint32_t cvtrevo_ra_cvmalenoostrau_TerminalIterator_calculateResetTerminal(cvtrevoRaSession* session,
                                                                           cvtrevoRaIterator* iterator,
                                                                           const char* mode, cverr::Status* status) {
  // Both pointers pass through required, so a null session and a null iterator give the same
  // cvbremoerr_invalidParameter and the result 0.
  return guarded(status, 0u,
                            CVTREVO_RA_SITES, [&] { return required(session)->calculateResetTerminal(required(iterator), mode); });
}

// Deletes through the interface's virtual destructor, so the concrete iterator is destroyed in
// full; null does nothing.
void cvtrevo_ra_cvmalenoostrau_TerminalIterator_destroy(cvtrevoRaIterator* iterator) { delete iterator; }
