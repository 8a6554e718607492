/*
 * Walks the terminals of the session's topography by index and answers their attributes by name.
 * Each getter hands its own table to lookUp, so an attribute is found only through the getter of
 * its type: "busLine" by getU32Attribute, not by getStringAttribute. Resetting a terminal goes to
 * the kernel through the session's proxy. Operations that take a status leave their failures there
 * and do nothing when it has already failed.
 */
#include "cvfoskra/FOSKTerminalIterator.h"

#include <cstring>

#include "cvfoskra/FOSKRoutingAdaptorSession.h"
#include "cvfoskra/foskErrors.h"
#include "errors/statusCodes.h"

namespace cvfosk {
namespace {

// Pairs an attribute's name with the record member it reads, so a new attribute of a known type
// needs just a row in its table.
template <typename Field>
struct AttributeEntry {
  const char* name;
  Field TerminalRecord::*field;
};

constexpr AttributeEntry<const char*> kTextAttributes[] = {
    {"name", &TerminalRecord::name},
    {"visibility", &TerminalRecord::visibility},
    {"busType", &TerminalRecord::busType},
    {"busName", &TerminalRecord::busName},
    {"canonicalName", &TerminalRecord::canonicalName},
};
constexpr AttributeEntry<bool> kBoolAttributes[] = {
    {"isExternal", &TerminalRecord::isExternal},
    {"isOwned", &TerminalRecord::isOwned},
    {"isAlias", &TerminalRecord::isAlias},
    {"isMaskedOut", &TerminalRecord::isMaskedOut},
};
constexpr AttributeEntry<uint32_t> kU32Attributes[] = {
    {"busLine", &TerminalRecord::busLine},
    {"id", &TerminalRecord::id},
};

// These sites carry fixed line values, so moving code in this file does not change what the
// reports say.
constexpr cverr::SourceLocation kUnknownAttributeSite{kAdaptorFile, 118, kComponent, kBadSelectorConstant};
constexpr cverr::SourceLocation kBadModeSite{kAdaptorFile, 147, kComponent, kBadSelectorConstant};
constexpr cverr::SourceLocation kPastEndSite{kAdaptorFile, 126, kComponent, kInvalidParameterConstant};

// The field of the current terminal, or `failure` with the code set in `status`.
template <typename Field, size_t N>
Field lookUp(const FOSKTerminalIterator& iterator, const AttributeEntry<Field> (&table)[N], const char* name,
             Field failure, cverr::Status& status) {
  if (status.isFail()) return failure;
  for (const AttributeEntry<Field>& entry : table) {
    // A null name matches no row and ends as a bad selector. The name is settled before the
    // position: past the end, an unknown name still gives badSelector and a known one
    // invalidParameter.
    if (name == nullptr || std::strcmp(entry.name, name) != 0) continue;
    const TerminalRecord* terminal = iterator.currentTerminal();
    if (terminal == nullptr) {
      status.setCodeWithLocation(nCVBREMOS100::cvbremoerr_invalidParameter, kPastEndSite);
      return failure;
    }
    return terminal->*entry.field;
  }
  status.setCodeWithLocation(nCVBREMOS100::cvteskerr_badSelector, kUnknownAttributeSite);
  return failure;
}

}  // namespace

// Matches the exact, case-sensitive word: "default" gives 0 and "floating" gives 1. On null or
// another text `floating` is left unwritten.
bool parseResetMode(const char* mode, uint32_t& floating) {
  if (mode == nullptr) return false;
  if (std::strcmp(mode, "default") == 0) {
    floating = 0;
    return true;
  }
  if (std::strcmp(mode, "floating") == 0) {
    floating = 1;
    return true;
  }
  return false;
}

// With 3 terminals, indexes 0 to 2 give a record and 3 gives null, which callers must check before
// use.
const TerminalRecord* FOSKTerminalIterator::currentTerminal() const {
  const TopographyInfo& topography = session_->topography();
  return index_ < topography.terminalCount ? &topography.terminals[index_] : nullptr;
}

// Has no bound of its own; past the end the index goes on growing and currentTerminal answers
// null.
void FOSKTerminalIterator::next() { ++index_; }

bool FOSKTerminalIterator::isEnd() { return index_ >= session_->topography().terminalCount; }

// Answers the topography's own pointer, not a copy.
const char* FOSKTerminalIterator::getStringAttribute(const char* name, cverr::Status& status) {
  return lookUp<const char*>(*this, kTextAttributes, name, nullptr, status);
}

// false is also an ordinary value, as is 0 for the numbers below, so only the status tells a
// failure.
bool FOSKTerminalIterator::getBoolAttribute(const char* name, cverr::Status& status) {
  return lookUp<bool>(*this, kBoolAttributes, name, false, status);
}

uint32_t FOSKTerminalIterator::getU32Attribute(const char* name, cverr::Status& status) {
  return lookUp<uint32_t>(*this, kU32Attributes, name, 0, status);
}

void FOSKTerminalIterator::resetTerminal(const char* mode, cverr::Status& status) {
  if (status.isFail()) return;
  uint32_t floating = 0;
  if (!parseResetMode(mode, floating)) {
    status.setCodeWithLocation(nCVBREMOS100::cvteskerr_badSelector, kBadModeSite);
    return;
  }
  const TerminalRecord* terminal = currentTerminal();
  if (terminal == nullptr) {
    status.setCodeWithLocation(nCVBREMOS100::cvbremoerr_invalidParameter, kPastEndSite);
    return;
  }
  // The proxy takes another status type, so the caller's status is carried over into a request of
  // that type and the resulting code is brought back.
  nCVBREMOS100::tStatus request(nCVBREMOS100::tStatus::kShortFormSize);
  status.mergeInto(request);
  session_->proxy().resetTerminal(terminal->id, floating, &request);
  // Tests for a non-zero code rather than isFail, so codes that isFail does not count as failures
  // reach the caller too.
  if (request.code != 0) status.setCode(static_cast<int32_t>(request.code));
}

}  // namespace cvfosk
