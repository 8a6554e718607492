/*
 * Turns an exception of the library into a value that tests can inspect. capture() parses the
 * exception's JSON text into a tree, and the accessors walk from its root to the ordered items,
 * answering null, 0 or an empty string where a part is absent.
 */
#include "vemm/reportItems.h"

namespace vemmtest {

const cJSON* ThrownReport::items() const {
  if (!root) return nullptr;
  const cJSON* info = cJSON_GetObjectItemCaseSensitive(root.get(), "translator_info");
  return info ? cJSON_GetObjectItemCaseSensitive(info, "ordered_data") : nullptr;
}

int ThrownReport::itemCount() const { return items() ? cJSON_GetArraySize(items()) : 0; }

const cJSON* ThrownReport::item(int index) const { return items() ? cJSON_GetArrayItem(items(), index) : nullptr; }

std::string ThrownReport::text(const char* member) const {
  const cJSON* value = root ? cJSON_GetObjectItemCaseSensitive(root.get(), member) : nullptr;
  return cJSON_IsString(value) ? value->valuestring : "";
}

ThrownReport capture(const std::function<void()>& action) {
  ThrownReport report;
  try {
    action();
  } catch (const cverr::ExceptionBase& exception) {
    report.thrown = true;
    report.code = exception.code();
    // Parsed into a tree of its own, so the report outlives the exception. Text that does not
    // parse leaves the root null, as if there were no report.
    if (exception.status.json != nullptr) report.root.reset(cJSON_Parse(exception.status.json), cJSON_Delete);
  }
  return report;
}

std::string usageOf(const cJSON* item) {
  // cJSON lookups accept null, so a missing item ends up as an empty string.
  const cJSON* type = cJSON_GetObjectItemCaseSensitive(item, "type");
  if (cJSON_IsString(type) && std::string(type->valuestring) == "comment") return "comment";
  const cJSON* usage = cJSON_GetObjectItemCaseSensitive(item, "usage");
  return cJSON_IsString(usage) ? usage->valuestring : "";
}

}  // namespace vemmtest
