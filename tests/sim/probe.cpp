// A driver client that knows nothing of the sim: it reaches the boards only
// when libcvsim is preloaded (cvsim run). Prints the outcome of write32 and
// read32 on board0.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace {

struct Descriptor {
  std::uint64_t input, output;
  std::uint32_t inputSize, outputSize;
  std::uint64_t result;
};

int request(int fd, unsigned long number, void* input, std::uint32_t inputSize, void* output,
            std::uint32_t outputSize) {
  Descriptor d{reinterpret_cast<std::uintptr_t>(input), reinterpret_cast<std::uintptr_t>(output), inputSize,
               outputSize, 0};
  return ::ioctl(fd, number, &d) == 0 ? 0 : errno;
}

}  // namespace

int main() {
  const int fd = ::open("/dev/cv/board0\\cvmalenoostrak_cvmalenoostra\\0", O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    std::printf("open errno=%d\n", errno);
    return 1;
  }
  std::uint32_t write[3] = {4, 77, 0};
  std::int32_t status = -1;
  const int written = request(fd, 0x40208317, write, 12, &status, 4);
  std::uint32_t read[2] = {4, 0};
  std::uint32_t answer[2] = {0, 0};
  const int got = request(fd, 0x80208316, read, 8, answer, 8);
  std::printf("write=%d read=%d value=%u\n", written, got, answer[0]);
  ::close(fd);
  return 0;
}
