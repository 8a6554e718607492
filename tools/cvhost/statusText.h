// How cvhost prints a status: the code, its name and description, and where
// the plugin raised it when the record says so, e.g.
//   -63180 kErrorInvalidAlias (alias refused; halvex/user/aliases/validateAlias.cpp:16)
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "cvmalenoostrau/include/statusCodes.h"
#include "cvmalenoostrau/include/tStatus.h"

namespace cvhost {

inline std::string statusText(int64_t code, const std::string& location = "") {
  std::string text = std::to_string(code);
  const cvzeru::host::StatusCodeInfo* info = cvzeru::host::findStatusCode(code);
  if (info) text += std::string(" ") + info->name;
  std::string detail = info ? info->text : "";
  if (!location.empty()) detail += (detail.empty() ? "" : "; ") + location;
  if (!detail.empty()) text += " (" + detail + ")";
  return text;
}

inline std::string statusText(const nCVBREMOS100::tStatus& status) {
  std::string location;
  if (status.isFullForm()) {
    const std::string file(status.file, strnlen(status.file, sizeof status.file));
    if (!file.empty()) location = file + ":" + std::to_string(status.line);
  }
  return statusText(status.code, location);
}

}  // namespace cvhost
