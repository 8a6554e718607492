#include "halvex/user/bitfile/bitfileFailure.h"

#include <string>

#include "errors/exception.h"
#include "halvex/user/bitfile/bitfileStatusCodes.h"

namespace cvzeru::bitfilexml {

namespace {

// Values from a broken file can be long (a whole bitstream); the report keeps a prefix.
constexpr size_t kMaxDetail = 120;

std::string describe(const char* what, std::string_view detail) {
  std::string text(what);
  if (detail.empty()) return text;
  text += ": ";
  text.append(detail.substr(0, kMaxDetail));
  if (detail.size() > kMaxDetail) text += "...";
  return text;
}

}  // namespace

void failMalformed(const char* what, std::string_view detail) {
  cverr::LocatedThrow(kBitfileErrorMalformed, CVERR_SITE("cvmalenoostrau", "kBitfileErrorMalformed"))
      .comment(describe(what, detail))
      .raise();
}

void failUnsupported(const char* what, std::string_view detail) {
  cverr::LocatedThrow(kBitfileErrorUnsupported, CVERR_SITE("cvmalenoostrau", "kBitfileErrorUnsupported"))
      .comment(describe(what, detail))
      .raise();
}

}  // namespace cvzeru::bitfilexml
