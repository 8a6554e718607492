// A growable buffer for one JSON output text, starting as "[]" in 256 bytes
// and doubling whenever an addition does not fit.
#pragma once

#include <cstddef>
#include <vector>

#include "errors/jsonWriter.h"

namespace cvfosk {

class JsonTextBuffer {
 public:
  static constexpr size_t kInitialSize = 256;

  JsonTextBuffer();

  // The root array's closing bracket: where the next element goes.
  char* arrayEnd();
  cverr::JsonGrowHook growHook() { return cverr::JsonGrowHook{&grow, this}; }

  const char* text() const { return bytes_.data(); }
  size_t size() const { return bytes_.size(); }

 private:
  static char* grow(char* position, void* context);

  std::vector<char> bytes_;
};

}  // namespace cvfosk
