// A private base for classes whose objects are never copied.
#pragma once

namespace cvhtl {

template <typename Tag = void>
class NonCopyableT {
 protected:
  NonCopyableT() = default;
  ~NonCopyableT() = default;

 public:
  NonCopyableT(const NonCopyableT&) = delete;
  NonCopyableT& operator=(const NonCopyableT&) = delete;
};

}  // namespace cvhtl
