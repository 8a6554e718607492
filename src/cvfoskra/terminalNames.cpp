/*
 * Both lookups walk the session's terminals from the first to the first match. TerminalWalk holds
 * the exported iterator and one status that the open, step and attribute calls share. Each of
 * those calls checks the status at once and throws on failure, so the lookup loops carry no error
 * handling. Leaving a lookup by a match, the end or an exception destroys the iterator through the
 * walk's destructor.
 */
#include "cvfoskra/terminalNames.h"

#include <cstring>

#include "cvhtl/utf8CaseFolded.h"
#include "errors/exception.h"
#include "routingAdaptorInterface/routingAdaptorExports.h"

namespace cvfosk {
namespace {

void throwIfFailed(cverr::Status& status) {
  if (!status.isFail()) return;
  cverr::Exception exception;
  exception.status.merge(status);
  throw exception;
}

// Owns an iterator from getAllTerminals until the walk ends.
class TerminalWalk {
 public:
  explicit TerminalWalk(cvtrevo::RoutingAdaptorSessionInterface& session)
      : iterator_(cvtrevo_ra_cvmalenoostrau_getAllTerminals(&session, &status_)) {
    throwIfFailed(status_);
  }
  ~TerminalWalk() { cvtrevo_ra_cvmalenoostrau_TerminalIterator_destroy(iterator_); }
  TerminalWalk(const TerminalWalk&) = delete;
  TerminalWalk& operator=(const TerminalWalk&) = delete;

  bool atEnd() { return cvtrevo_ra_cvmalenoostrau_TerminalIterator_isEnd(iterator_); }
  void next() {
    cvtrevo_ra_cvmalenoostrau_TerminalIterator_next(iterator_, &status_);
    throwIfFailed(status_);
  }
  const char* name() {
    const char* name = cvtrevo_ra_cvmalenoostrau_TerminalIterator_getStringAttribute(iterator_, "name", &status_);
    throwIfFailed(status_);
    return name ? name : "";
  }
  uint32_t id() {
    const uint32_t id = cvtrevo_ra_cvmalenoostrau_TerminalIterator_getU32Attribute(iterator_, "id", &status_);
    throwIfFailed(status_);
    return id;
  }

 private:
  // Must stay declared before iterator_: members initialise in declaration order, and the
  // initialiser of iterator_ already passes this status's address.
  cverr::Status status_;
  cvtrevo::TerminalIteratorInterface* iterator_;
};

}  // namespace

uint32_t terminalIdByName(cvtrevo::RoutingAdaptorSessionInterface& session, const char* raw, size_t rawLength) {
  TerminalWalk walk(session);
  for (; !walk.atEnd(); walk.next()) {
    const char* name = walk.name();
    // The raw text is bounded by rawLength and needs no NUL; the terminal's name is measured up to
    // its NUL.
    if (cvhtl::compareUtf8CaseFolded(raw, raw + rawLength, name, name + std::strlen(name)) == 0) return walk.id();
  }
  return 0;
}

const char* terminalNameById(cvtrevo::RoutingAdaptorSessionInterface& session, uint32_t id) {
  TerminalWalk walk(session);
  for (; !walk.atEnd(); walk.next())
    if (walk.id() == id) return walk.name();
  return "";
}

}  // namespace cvfosk
