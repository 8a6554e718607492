/*
 * Builds and throws the exceptions that refuse malformed input, and holds the scan that the
 * readers run before they walk a list. Each thrower makes an exception, has startReport set the
 * code and find the place for the debug member, fills that member in and throws. When startReport
 * answers null, the exception still goes out, just without the member.
 */
#include "cvfoskra/inputErrors.h"

#include <string>

#include "cvfoskra/foskErrors.h"
#include "errors/exception.h"
#include "errors/jsonScanner.h"
#include "errors/statusCodes.h"

namespace cvfosk {
namespace {

constexpr const char* kDebugMember = "cvtrevo_debug";
constexpr cverr::SourceLocation kInputErrorSite{kJsonUtilsFile, 212, kComponent, kInvalidParameterConstant};

// Sets the located code and answers where the debug member goes, or null when
// the code did not change (or the report could not grow).
char* startReport(cverr::Status& status) {
  if (!status.setCodeWithLocation(nCVBREMOS100::cvbremoerr_invalidParameter, kInputErrorSite)) return nullptr;
  cverr::JsonCursor cursor;
  cverr::openOrderedData(cursor, cverr::kTranslator, status);
  return status.reserveJson(2);
}

// Besides scanning one value, demands that only white space follows it up to the NUL: {"a":1}
// passes, {"a":1} x does not.
bool isOneJsonValue(const std::string& text) {
  cverr::JsonValueInfo info;
  const char* end = cverr::jsonScanValue(text.c_str(), info);
  return end != nullptr && *cverr::jsonSkipSpace(end) == '\0';
}

}  // namespace

bool isWellFormed(const char* json) {
  cverr::JsonValueInfo info;
  return cverr::jsonScanValue(json, info) != nullptr;
}

void throwInputError(const char* message) {
  cverr::Exception exception;
  cverr::Status& status = exception.status;
  if (char* position = startReport(status)) status.addStringMember(position, kDebugMember, message);
  throw exception;
}

void throwInputErrorWithJson(const char* message, const char* json, size_t jsonLength) {
  cverr::Exception exception;
  cverr::Status& status = exception.status;
  if (char* position = startReport(status)) {
    const cverr::JsonGrowHook hook = status.growHook();
    // The text may be a slice of a longer one, so it is copied to end in a NUL at jsonLength; a
    // null json becomes the empty string.
    const std::string text(json ? json : "", json ? jsonLength : 0);
    char* debug = cverr::jsonAddObject(position, kDebugMember, hook);
    debug = cverr::jsonAddString(debug, "msg", message, hook);
    // Raw insertion leaves the text unchanged, so anything but one JSON value would break the
    // report around it.
    if (isOneJsonValue(text))
      cverr::jsonAddRaw(debug, "json", text.c_str(), hook);
    else
      cverr::jsonAddStdString(debug, "json", text, hook);
  }
  throw exception;
}

void throwConstraintTypeError(const char* message, const char* constraint, uint32_t expectedKind,
                              uint32_t actualKind) {
  cverr::Exception exception;
  cverr::Status& status = exception.status;
  if (char* position = startReport(status)) {
    const cverr::JsonGrowHook hook = status.growHook();
    char* debug = cverr::jsonAddObject(position, kDebugMember, hook);
    debug = cverr::jsonAddString(debug, "msg", message, hook);
    debug = cverr::jsonAddString(debug, "constraint", constraint, hook);
    debug = cverr::jsonAddUInt(debug, "expected_type", expectedKind, hook);
    cverr::jsonAddUInt(debug, "actual_type", actualKind, hook);
  }
  throw exception;
}

}  // namespace cvfosk
