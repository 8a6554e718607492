// Shared memory behind the mappings of one window of a node: a memfd that
// every mapping of the window shares, plus the model's own view of it.
#pragma once

#include <cstddef>

#include "cvsim/control.h"

namespace cvsim::model {

class Window {
 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  Window(Window&& other) noexcept;
  Window& operator=(Window&&) = delete;
  ~Window();

  // Grows the memory to at least `length` bytes; false with errno on failure.
  bool reserve(std::size_t length);
  int descriptor() const { return fd_; }
  WindowView view() const { return {view_, length_}; }

 private:
  int fd_ = -1;
  void* view_ = nullptr;
  std::size_t length_ = 0;
};

}  // namespace cvsim::model
