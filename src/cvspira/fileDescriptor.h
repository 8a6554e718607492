// Owns one file descriptor.
#pragma once

namespace cvspira {

class FileDescriptor {
 public:
  FileDescriptor() = default;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { reset(); }

  int get() const { return descriptor_; }
  bool isOpen() const { return descriptor_ >= 0; }
  // Closes the one held before; close is not retried, because on EINTR
  // Linux has already released the descriptor and it may be someone else's now.
  void reset(int descriptor = -1);

 private:
  int descriptor_ = -1;
};

}  // namespace cvspira
