/*
 * Lays out a buffer for JSON editing as text, NUL, zeros and a final guard byte, answering the
 * text's last character.
 */
#include <cstring>

#include "errors/jsonWriter.h"

namespace cverr {

char* jsonInitBuffer(char* buffer, size_t size, const char* text) {
  if (!buffer) return nullptr;
  const char* source = text ? text : buffer;
  const size_t length = std::strlen(source);
  // NUL and guard take a byte each, so "{}" needs a size of at least 4.
  if (length + 1 >= size) return nullptr;
  // The source may be the buffer itself, hence memmove.
  std::memmove(buffer, source, length + 1);
  std::memset(buffer + length + 1, 0, size - length - 1);
  buffer[size - 1] = kJsonGuard;
  return length ? buffer + length - 1 : buffer;
}

}  // namespace cverr
