// Raising the library's exception with a located report, and the items that
// identify an attribute in a report.
#pragma once

#include <cstdint>

#include "errors/exception.h"
#include "errors/jsonCursor.h"
#include "errors/sourceLocation.h"
#include "errors/status.h"

namespace vemm {

inline constexpr const char* kComponent = "cvmalenoostrau";

// The id as "kUsageTypeAttributeIdentifier", then a non-empty channel name as
// "kUsageTypeChannelName".
void appendAttributeIdentification(cverr::JsonCursor& cursor, uint32_t id, const char* channelName);

// Adds the identification to the ordered data of a report that has one.
void addAttributeIdentification(cverr::Status& status, uint32_t id, const char* channelName);

// Throws `code` located at `location`; when the code set the status, `writeItems`
// (cursor) fills the ordered data. Code 0 throws without a report.
template <typename WriteItems>
[[noreturn]] void raise(int32_t code, const cverr::SourceLocation& location, WriteItems&& writeItems) {
  cverr::Exception exception;
  if (code != 0 && exception.status.setCodeWithLocation(code, location)) {
    cverr::JsonCursor cursor;
    cverr::openOrderedData(cursor, cverr::kTranslator, exception.status);
    writeItems(cursor);
  }
  throw exception;
}

}  // namespace vemm
