// Reading the ordered data of an exception's report in tests.
#pragma once

#include <cjson/cJSON.h>

#include <functional>
#include <memory>
#include <string>

#include "errors/exception.h"

namespace vemmtest {

struct ThrownReport {
  bool thrown = false;
  int32_t code = 0;
  std::shared_ptr<cJSON> root;  // null when nothing was thrown or there is no report

  // The ordered data items, or null.
  const cJSON* items() const;
  int itemCount() const;
  const cJSON* item(int index) const;
  std::string text(const char* member) const;
};

// Runs `action` and captures the library's exception it throws (code 0 when none).
ThrownReport capture(const std::function<void()>& action);

// The item's "usage" text, or "" (a comment answers "comment").
std::string usageOf(const cJSON* item);

}  // namespace vemmtest
