/*
 * Keeps the storage of a growing JSON text and gives writers their insertion point and a growth
 * hook.
 */
#include "cvfoskra/jsonTextBuffer.h"

#include <new>

#include "errors/jsonScanner.h"

namespace cvfosk {

JsonTextBuffer::JsonTextBuffer() : bytes_(kInitialSize) {
  if (!cverr::jsonInitBuffer(bytes_.data(), bytes_.size(), "[]")) throw std::bad_alloc();
}

char* JsonTextBuffer::arrayEnd() {
  char* end = cverr::jsonContainerEnd(bytes_.data());
  if (end == nullptr) throw std::bad_alloc();
  return end;
}

char* JsonTextBuffer::grow(char* position, void* context) {
  auto& self = *static_cast<JsonTextBuffer*>(context);
  if (position == nullptr) return nullptr;
  // Growth moves the text to new storage, so the position is carried over as an offset: byte 250
  // of 256 becomes byte 250 of 512. Pointers taken before it are dead afterwards.
  const size_t offset = static_cast<size_t>(position - self.bytes_.data());
  std::vector<char> larger(self.bytes_.size() * 2);
  if (!cverr::jsonInitBuffer(larger.data(), larger.size(), self.bytes_.data())) return nullptr;
  self.bytes_.swap(larger);
  return self.bytes_.data() + offset;
}

}  // namespace cvfosk
