/*
 * Reads a JSON array of seed objects into kernel records. readSeeds checks the whole list, then
 * steps from element to element and gives each object to readSeed, which collects the fields and
 * hands the constraints to readConstraints. Refusals of a seed's own fields quote that seed alone,
 * which is why its extent is measured before its fields are read. Terminal names are resolved
 * through the session along the way.
 */
#include <cstring>

#include "cvfoskra/inputErrors.h"
#include "cvfoskra/routeInputs.h"
#include "cvfoskra/terminalNames.h"
#include "errors/jsonScanner.h"

namespace cvfosk {
namespace {

using nCVMALENOOSTRAU_24_0::RouteSeed;

bool keyIs(const cverr::JsonRawText& key, const char* name) { return cverr::jsonKeyEquals(name, key.start, key.length); }

// The seed object's text, from its brace to the matching one (or to the end of
// the text when it has none), for the reports.
struct SeedText {
  // Points into the caller's seeds text, which goes on after the seed, so only the length tells
  // where it ends.
  const char* start;
  size_t length;
};

SeedText seedTextOf(const char* brace) {
  const char* end = cverr::jsonContainerEnd(brace);
  // The closing brace counts too: in {"cost":1} it lies at offset 9 and the length is 10.
  return {brace, end ? static_cast<size_t>(end - brace + 1) : std::strlen(brace)};
}

[[noreturn]] void refuseSeed(const char* message, const SeedText& text) {
  throwInputErrorWithJson(message, text.start, text.length);
}

// A constraints object: known names with a value of the wrong kind are
// refused; names this adaptor does not know are left alone.
void readConstraints(const char* object, RouteSeed& seed) {
  // Cleared first, so a repeated constraints object replaces the earlier one instead of adding to
  // it.
  seed.inversionNeeded = 0;
  cverr::JsonRawText key;
  bool found = false;
  const char* value = cverr::jsonFirstMember(object, key, found);
  while (value && found) {
    cverr::JsonValueInfo info;
    const char* after = cverr::jsonScanValue(value, info);
    if (!after) return;
    const bool scalar = info.kind == cverr::kJsonKindBoolean || info.kind == cverr::kJsonKindNumber ||
                        info.kind == cverr::kJsonKindString;
    // Null, array and object values are passed over before the table is consulted.
    if (scalar) {
      for (const HandledConstraint& entry : kHandledConstraints) {
        if (key.length != std::strlen(entry.name) || std::memcmp(key.start, entry.name, key.length) != 0) continue;
        if (static_cast<uint32_t>(info.kind) != entry.expectedKind)
          throwConstraintTypeError("Unexpected constraint type", entry.name, entry.expectedKind,
                                   static_cast<uint32_t>(info.kind));
        if (entry.id == kConstraintInversionNeeded) seed.inversionNeeded = info.boolean ? 1 : 0;
        break;
      }
    }
    value = cverr::jsonNextMember(after, key, found);
  }
}

RouteSeed readSeed(cvtrevo::RoutingAdaptorSessionInterface& session, const char* brace) {
  const SeedText text = seedTextOf(brace);
  RouteSeed seed{};
  // These record which fields were seen, since a 0 in the zeroed seed would not tell an absent
  // cost from a given one.
  bool hasTerminal = false, hasCost = false, hasConstraints = false;
  cverr::JsonRawText key;
  bool found = false;
  const char* value = cverr::jsonFirstMember(brace, key, found);
  while (value && found) {
    cverr::JsonValueInfo info;
    const char* after = cverr::jsonScanValue(value, info);
    if (!after) break;
    if (keyIs(key, "terminal")) {
      if (info.kind != cverr::kJsonKindString) refuseSeed("terminal name must be a string", text);
      seed.terminalId = terminalIdByName(session, info.start, info.length);
      hasTerminal = true;
    } else if (keyIs(key, "srcDeviceToken")) {
      // Only the kind is checked; the token does not reach the seed.
      if (info.kind != cverr::kJsonKindString) refuseSeed("srcDeviceToken name must be a string", text);
    } else if (keyIs(key, "cost")) {
      if (info.kind != cverr::kJsonKindNumber) refuseSeed("cost must be a number", text);
      uint32_t cost = 0;
      // A number that does not convert leaves hasCost false and is refused below like a missing
      // cost. When cost is repeated, the last one decides.
      hasCost = cverr::jsonNumberToUInt32(info, cost);
      seed.cost = cost;
    } else if (keyIs(key, "constraints")) {
      if (info.kind == cverr::kJsonKindObject) readConstraints(value, seed);
      hasConstraints = true;
    }
    value = cverr::jsonNextMember(after, key, found);
  }
  // The order fixes which gap is reported when several fields are missing: {} is refused for its
  // terminal.
  if (!hasTerminal) refuseSeed("terminal field missing", text);
  if (!hasCost) refuseSeed("cost field missing or invalid", text);
  if (!hasConstraints) refuseSeed("constraints field missing", text);
  return seed;
}

// Past an element whose shallow scan ended at `after` (a container's opening bracket).
const char* afterElement(const char* after, const cverr::JsonValueInfo& info) {
  if (info.kind != cverr::kJsonKindArray && info.kind != cverr::kJsonKindObject) return after;
  // The shallow scan stops at a container's opening bracket, so the matching end must be found
  // before the next element can be; the answer is the character after it.
  const char* end = cverr::jsonContainerEnd(info.bracket);
  return end ? end + 1 : nullptr;
}

}  // namespace

std::vector<RouteSeed> readSeeds(cvtrevo::RoutingAdaptorSessionInterface& session, const char* seeds) {
  std::vector<RouteSeed> result;
  const char* first = cverr::jsonFirstElement(seeds);
  if (first != nullptr && !isWellFormed(seeds)) throwInputError("seed must be an object");
  for (const char* element = first; element != nullptr;) {
    cverr::JsonValueInfo info;
    const char* after = cverr::jsonScanValueShallow(element, info);
    if (!after || info.kind != cverr::kJsonKindObject) throwInputError("seed must be an object");
    result.push_back(readSeed(session, info.bracket));
    element = cverr::jsonNextElement(afterElement(after, info));
  }
  return result;
}

}  // namespace cvfosk
