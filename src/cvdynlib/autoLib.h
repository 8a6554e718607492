// Owns one loaded library and unloads it when it goes.
#pragma once

namespace cvdynlib {

class AutoLib {
 public:
  constexpr AutoLib() noexcept = default;
  explicit AutoLib(void* handle) noexcept : handle_(handle) {}
  AutoLib(const AutoLib&) = delete;
  AutoLib& operator=(const AutoLib&) = delete;
  ~AutoLib();

  void* handle() const noexcept { return handle_; }
  // Takes `handle` over, unloading the one held before.
  void reset(void* handle = nullptr) noexcept;

 private:
  void* handle_ = nullptr;
};

}  // namespace cvdynlib
