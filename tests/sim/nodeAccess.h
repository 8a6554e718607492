// Issuing driver requests straight on a simulated node, as a driver client
// would, without the library's proxies.
#pragma once

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace cvsimtest {

// Opens simulated nodes by path and sends them raw driver requests. A `Node` owns the descriptor,
// and its `request` wraps the caller's buffers in a `Descriptor` for the ioctl. `put` and `get`
// write and read the fields of those buffers at byte offsets.
inline std::string productNode(const std::string& board) {
  return "/dev/cv/" + board + "\\cvmalenoostrak_cvmalenoostra\\0";
}
inline std::string routingNode(const std::string& board) { return "/dev/cv/" + board + "\\routing_routing\\0"; }

// Addresses travel as 64-bit integers, which fixes the layout at 8 + 8 + 4 + 4 + 8 = 32 bytes.
struct Descriptor {
  std::uint64_t input;
  std::uint64_t output;
  std::uint32_t inputSize;
  std::uint32_t outputSize;
  std::uint64_t result;
};
static_assert(sizeof(Descriptor) == 32);

// An open node, closed at the end of the scope.
class Node {
 public:
  // A failed open does not throw. It leaves -1 here, and later requests return an errno.
  explicit Node(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {}
  ~Node() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor twice.
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  int fd() const { return fd_; }

  // Returns 0 or the errno of the failed ioctl.
  int request(std::uint32_t number, const void* input, std::uint32_t inputSize, void* output,
              std::uint32_t outputSize) const {
    Descriptor descriptor{reinterpret_cast<std::uintptr_t>(input), reinterpret_cast<std::uintptr_t>(output),
                          inputSize, outputSize, 0};
    return ::ioctl(fd_, number, &descriptor) == 0 ? 0 : errno;
  }
  // The output vector must already have the size of the expected answer, since it is not resized.
  int request(std::uint32_t number, const std::vector<std::uint8_t>& input, std::vector<std::uint8_t>& output) const {
    return request(number, input.data(), static_cast<std::uint32_t>(input.size()), output.data(),
                   static_cast<std::uint32_t>(output.size()));
  }

 private:
  int fd_;
};

template <typename T>
void put(std::vector<std::uint8_t>& bytes, std::size_t offset, T value) {
  // Copying bytes works at any alignment. The vector must already reach past the value: four bytes
  // at offset 4 need a size of at least 8.
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}
template <typename T>
T get(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

}  // namespace cvsimtest
