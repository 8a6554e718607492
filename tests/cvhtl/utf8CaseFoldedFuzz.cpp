// Arbitrary bytes on both sides: the comparison stays within its ranges and is
// a consistent three-way order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "cvhtl/utf8CaseFolded.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t split = data[0] % size;
  // Exact-size copies, so a read past either end is seen by the sanitizer.
  std::vector<char> left(data + 1, data + 1 + split);
  std::vector<char> right(data + 1 + split, data + size);
  const char* l = left.data();
  const char* r = right.data();
  int forward = cvhtl::compareUtf8CaseFolded(l, l + left.size(), r, r + right.size());
  int backward = cvhtl::compareUtf8CaseFolded(r, r + right.size(), l, l + left.size());
  int self = cvhtl::compareUtf8CaseFolded(l, l + left.size(), l, l + left.size());
  if (forward < -1 || forward > 1 || forward != -backward || self != 0) std::abort();
  return 0;
}
