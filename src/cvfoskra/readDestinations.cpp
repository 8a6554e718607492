/*
 * Turns a JSON array of terminal names into ids, one per element in the same order, duplicates
 * included.
 */
#include <cstring>

#include "cvfoskra/inputErrors.h"
#include "cvfoskra/routeInputs.h"
#include "cvfoskra/terminalNames.h"
#include "errors/jsonScanner.h"

namespace cvfosk {

std::vector<uint32_t> readDestinations(cvtrevo::RoutingAdaptorSessionInterface& session, const char* destinations) {
  std::vector<uint32_t> ids;
  const char* first = cverr::jsonFirstElement(destinations);
  // The whole list is scanned before the first name is looked up, so a syntax fault near the end
  // is refused before any lookup. Without a first element the result is empty.
  if (first != nullptr && !isWellFormed(destinations))
    throwInputErrorWithJson("Terminals must be strings", destinations, std::strlen(destinations));
  for (const char* element = first; element != nullptr;) {
    cverr::JsonValueInfo info;
    const char* after = cverr::jsonScanValue(element, info);
    if (!after || info.kind != cverr::kJsonKindString)
      throwInputErrorWithJson("Terminals must be strings", destinations, std::strlen(destinations));
    ids.push_back(terminalIdByName(session, info.start, info.length));
    element = cverr::jsonNextElement(after);
  }
  return ids;
}

}  // namespace cvfosk
