// Which slot of its class's virtual table an operation sits in, for the tests
// that pin the slot order callers count on.
#pragma once

#include <cstdint>
#include <cstring>

namespace slottest {

// Under the Itanium C++ ABI a pointer to a virtual member holds 1 + the
// byte offset of its slot in the virtual table.
template <class Member>
int slotOf(Member member) {
  static_assert(sizeof(Member) == 2 * sizeof(uintptr_t));
  uintptr_t words[2];
  std::memcpy(words, &member, sizeof words);
  return static_cast<int>((words[0] - 1) / sizeof(void*));
}

}  // namespace slottest
