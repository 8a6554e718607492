// Compares a report with its expected text, where the source file and line of
// the failure site are not known to the test.
#pragma once

#include <string>

namespace cvtest {

// Replaces the value of the first "file" with "<file>" and that of the
// following "line" with 0.
inline std::string withoutSite(const std::string& report) {
  static const std::string fileKey = R"("file":")";
  static const std::string lineKey = R"(","line":)";
  const size_t fileStart = report.find(fileKey);
  if (fileStart == std::string::npos) {
    return report;
  }
  const size_t valueStart = fileStart + fileKey.size();
  const size_t lineStart = report.find(lineKey, valueStart);
  if (lineStart == std::string::npos) {
    return report;
  }
  size_t digitsEnd = lineStart + lineKey.size();
  while (digitsEnd < report.size() && report[digitsEnd] >= '0' && report[digitsEnd] <= '9') {
    ++digitsEnd;
  }
  return report.substr(0, valueStart) + "<file>" + lineKey + "0" + report.substr(digitsEnd);
}

}  // namespace cvtest
