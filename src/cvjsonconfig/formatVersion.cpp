/*
 * Builds the default document and decides whether a loaded one is readable by its version numbers.
 * Numbers pass through readNumber, which checks the JSON type and then narrows the double to u32,
 * so the version comparisons work on whole numbers. A refusal reports the file's version beside
 * both supported limits.
 */
#include "cvjsonconfig/formatVersion.h"

#include <boost/numeric/conversion/converter.hpp>

#include "cvjsonlh/cJSONUtils.h"
#include "cvjsonlh/jsonPtr.h"
#include "errors/exception.h"
#include "errors/statusCodes.h"

namespace cvjsonconfig {

const uint32_t kFormatVersion = 1;
const uint32_t kOldestCompatibleFormatVersion = 1;

namespace {

using namespace nCVBREMOS100;

// Fractions are cut, not rounded: -0.5 gives 0 and 4294967295.9 gives 4294967295.
uint32_t narrowToU32(double value) {
  if (value <= -1.0) throw boost::numeric::negative_overflow();
  if (value >= 4294967296.0) throw boost::numeric::positive_overflow();
  // NaN fails both comparisons above, so it needs its own test before the cast, which would be
  // undefined for it.
  if (value != value) throw boost::numeric::bad_numeric_cast();
  return value <= 0.0 ? 0u : static_cast<uint32_t>(value);
}

uint32_t readNumber(const cJSON* item) {
  cJSONUtils::requireNumber(item);
  return narrowToU32(item->valuedouble);
}

[[noreturn]] void throwVersionError(int32_t code, const cverr::SourceLocation& site, uint32_t version) {
  cverr::LocatedThrow(code, site)
      .usage(cverr::kUsageTypeFileVersion, version)
      .usage(cverr::kUsageTypeSupportedVersion, kFormatVersion)
      .usage(cverr::kUsageTypeOldestCompatibleVersion, kOldestCompatibleFormatVersion)
      .raise();
}

}  // namespace

cJSON* createDefaultDocument() {
  cJSONUtils::JsonPtr root(cJSONUtils::createObject());
  cJSONUtils::addItemToObject(root.get(), "version", cJSONUtils::createNumber(kFormatVersion));
  cJSONUtils::addItemToObject(root.get(), "oldest_compatible_version",
                              cJSONUtils::createNumber(kOldestCompatibleFormatVersion));
  cJSONUtils::addItemToObject(root.get(), "devices", cJSONUtils::createObject());
  // Released last, so that a throw while a member is added leaves the root with its JsonPtr.
  return root.release();
}

uint32_t readUInt32Member(cJSON* object, const char* name) {
  return readNumber(cJSONUtils::getObjectItem(object, name));
}

void checkFormatVersion(cJSON* document) {
  cJSONUtils::requireObject(document);
  const cJSON* oldestMember = cJSON_GetObjectItem(document, "oldest_compatible_version");
  // A file without the member counts as readable from its own version on: version 2 alone gives
  // oldest 2 and is refused below, while version 2 with oldest 1 is accepted.
  const uint32_t oldest = oldestMember ? readNumber(oldestMember) : readUInt32Member(document, "version");
  const uint32_t version = readUInt32Member(document, "version");
  if (version < kOldestCompatibleFormatVersion) {
    throwVersionError(cvtavoerr_softwareTooNewForFile,
                      CVERR_SITE("cvmalenoostrau", "cvtavo::kErrorSoftwareTooNewForFile"), version);
  }
  if (oldest > kFormatVersion) {
    throwVersionError(cvtavoerr_fileTooNewForSoftware,
                      CVERR_SITE("cvmalenoostrau", "cvtavo::kErrorFileTooNewForSoftware"), version);
  }
}

}  // namespace cvjsonconfig
