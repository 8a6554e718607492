// Compares a report with its expected text, where the source file and line of
// the failure site are not known to the test.
#pragma once

#include <regex>
#include <string>

namespace cvtest {

// Replaces the value of "file" with "<file>" and that of "line" with 0.
inline std::string withoutSite(const std::string& report) {
  static const std::regex site(R"re("file":"[^"]*","line":[0-9]+)re");
  return std::regex_replace(report, site, R"("file":"<file>","line":0)");
}

}  // namespace cvtest
