/*
 * Owns a memfd and one mapping of it, growing both on demand; a move empties the source so that
 * only one destructor releases them.
 */
#include "model/window.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

#include "interpose/realFunctions.h"

namespace cvsim::model {

Window::Window(Window&& other) noexcept : fd_(other.fd_), view_(other.view_), length_(other.length_) {
  other.fd_ = -1;
  other.view_ = nullptr;
  other.length_ = 0;
}

Window::~Window() {
  if (view_) real::munmap(view_, length_);
  if (fd_ >= 0) real::close(fd_);
}

bool Window::reserve(std::size_t length) {
  if (length <= length_) return true;
  if (fd_ < 0) {
    fd_ = ::memfd_create("cvsim-window", MFD_CLOEXEC);
    if (fd_ < 0) return false;
  }
  if (::ftruncate(fd_, static_cast<off_t>(length)) != 0) return false;
  void* view = real::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  if (view == MAP_FAILED) return false;
  // The old view goes only once the new one exists, and pointers taken from it are invalid
  // afterwards.
  if (view_) real::munmap(view_, length_);
  view_ = view;
  length_ = length;
  return true;
}

}  // namespace cvsim::model
