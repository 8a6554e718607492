/*
 * Hands a string out through a caller's buffer, setting the length first so it is known even when
 * the copy throws.
 */
#include <cstring>

#include "errors/exception.h"

namespace cverr {

void copyStringToBuffer(const std::string& text, char* buffer, uint32_t capacity, int32_t* length) {
  if (length) *length = static_cast<int32_t>(text.size());
  if (!buffer) return;
  if (text.size() >= capacity) throwStatus(kErrorStringBufferTooSmall);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
}

}  // namespace cverr
