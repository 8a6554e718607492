/*
 * Collects the parts of an error report as pointers and numbers, then builds and throws the
 * exception in raise(). The chained calls only fill items_ and the cause fields, so the report is
 * written in one pass: code and location first, then the items in call order, then the cause.
 */
#include "errors/locatedThrow.h"

#include <cstring>

#include "errors/exception.h"
#include "errors/internalError.h"

namespace cverr {

LocatedThrow& LocatedThrow::add(const Item& item) {
  if (itemCount_ < kMaxItems) items_[itemCount_++] = item;
  return *this;
}

LocatedThrow& LocatedThrow::comment(const char* text) { return add({ItemKind::comment, nullptr, text, 0}); }

LocatedThrow& LocatedThrow::usage(const char* usageType, const char* value) {
  return add({ItemKind::stringUsage, usageType, value, 0});
}

LocatedThrow& LocatedThrow::usage(const char* usageType, uint32_t value) {
  return add({ItemKind::u32Usage, usageType, nullptr, value});
}

LocatedThrow& LocatedThrow::errnoCause(int errorNumber) {
  // There is one cause slot, so a later errnoCause() or dlerrorCause() call replaces the earlier
  // one.
  cause_ = CauseKind::errnoCause;
  errorNumber_ = errorNumber;
  return *this;
}

LocatedThrow& LocatedThrow::dlerrorCause(const char* text) {
  cause_ = CauseKind::dlerrorCause;
  causeText_ = text;
  return *this;
}

void LocatedThrow::raise() const {
  Exception exception;
  Status& status = exception.status;
  // When this returns false, the items and cause are skipped, but the exception is still thrown.
  if (status.setCodeWithLocation(code_, location_)) {
    JsonCursor cursor;
    openOrderedData(cursor, kTranslator, status);
    for (size_t i = 0; i < itemCount_; ++i) {
      const Item& item = items_[i];
      switch (item.kind) {
        case ItemKind::comment: cursor.appendComment(item.text); break;
        case ItemKind::stringUsage: cursor.appendStringUsage(item.usageType, item.text); break;
        case ItemKind::u32Usage: cursor.appendU32Usage(item.usageType, item.value); break;
      }
    }
    if (cause_ == CauseKind::errnoCause) {
      char text[256];
      // The returned pointer is passed on because the GNU strerror_r may answer a static string
      // and leave the array unused.
      addInternalError(status, true, errorNumber_, strerror_r(errorNumber_, text, sizeof text));
    } else if (cause_ == CauseKind::dlerrorCause) {
      addInternalError(status, false, 0, causeText_);
    }
  }
  throw exception;
}

}  // namespace cverr
