// Owns one cJSON tree.
#pragma once

#include <cjson/cJSON.h>

namespace cJSONUtils {

class JsonPtr {
 public:
  JsonPtr() = default;
  explicit JsonPtr(cJSON* item) : item_(item) {}
  JsonPtr(const JsonPtr&) = delete;
  JsonPtr& operator=(const JsonPtr&) = delete;
  ~JsonPtr() { cJSON_Delete(item_); }

  // Takes `item` without releasing what was held.
  void set(cJSON* item) { item_ = item; }
  void reset(cJSON* item = nullptr) {
    cJSON_Delete(item_);
    item_ = item;
  }
  cJSON* release() {
    cJSON* item = item_;
    item_ = nullptr;
    return item;
  }
  cJSON* get() const { return item_; }

 private:
  cJSON* item_ = nullptr;
};

}  // namespace cJSONUtils
