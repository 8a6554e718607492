/*
 * Builds a ring whose start appears again right after its end, by mapping one file twice into a
 * single reserved address range. The constructor checks the sizes, creates and sizes the file,
 * reserves the range, maps both views over it and binds the pages to a node. Until the last step
 * succeeds each failure undoes what exists so far; afterwards the destructor unmaps both views at
 * once.
 */
#include "halvex/user/fifo/mirroredMapping.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

#include "errors/exception.h"
#include "errors/statusCodes.h"
#include "halvex/user/fifo/mirrorMemoryFile.h"
#include "halvex/user/fifo/numaBinding.h"
#include "halvex/user/fifo/pageSize.h"

namespace cvzeru {

namespace {

// Closes the memory file on every way out; the mappings keep its pages.
class FileCloser {
 public:
  explicit FileCloser(int descriptor) : descriptor_(descriptor) {}
  ~FileCloser() { close(descriptor_); }
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;

 private:
  int descriptor_;
};

// With 4096-byte pages, 8192 with a mirror of 4096 passes, while a length of 6000 fails because
// the second view could not start on a page boundary right at the end of the first.
void checkGeometry(uint64_t length, uint64_t mirrorLength) {
  if (length != 0 && length % getPageSize() == 0 && mirrorLength <= length) return;
  cverr::LocatedThrow(nCVBREMOS100::cvbremoerr_invalidParameter,
                      CVERR_SITE("cvmalenoostrau", "cvbremoerr_invalidParameter"))
      .comment("A mirrored buffer needs a page multiple and a mirror no longer than the buffer")
      .raise();
}

[[noreturn]] void raiseMappingFailure(int32_t code, const cverr::SourceLocation& location, int errorNumber,
                                      const char* what) {
  cverr::LocatedThrow(code, location).errnoCause(errorNumber).comment(what).raise();
}

#define CV_MEMORY_FULL nCVBREMOS100::cvbremoerr_memoryFull, CVERR_SITE("cvmalenoostrau", "cvbremoerr_memoryFull")
#define CV_INTERNAL_ERROR \
  nCVBREMOS100::cvbremoerr_internalError, CVERR_SITE("cvmalenoostrau", "cvbremoerr_internalError")

// Claims addresses without access or storage, so that the MAP_FIXED mappings later replace only
// pages of this range and not someone else's.
void* reserveRange(uint64_t size) {
  void* range = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (range == MAP_FAILED) {
    raiseMappingFailure(CV_MEMORY_FULL, errno,
                        "No address range for the mirrored buffer");
  }
  return range;
}

// Maps the file's first `size` bytes at `address`; on failure the whole
// reservation goes before the throw.
void mapFileAt(void* address, uint64_t size, int descriptor, void* reservation, uint64_t reservationSize) {
  // MAP_SHARED at file offset 0 in both calls makes the two views show the same bytes.
  if (mmap(address, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, descriptor, 0) != MAP_FAILED) return;
  const int errorNumber = errno;
  munmap(reservation, reservationSize);
  raiseMappingFailure(CV_INTERNAL_ERROR, errorNumber,
                      "Mapping the mirrored buffer failed");
}

}  // namespace

MirroredMapping::MirroredMapping(uint64_t length, uint64_t mirrorLength, int32_t numaNode)
    : length(length), mirrorLength(mirrorLength) {
  checkGeometry(length, mirrorLength);
  const uint64_t total = length + mirrorLength;
  // An unsigned sum that wrapped around is smaller than either operand.
  if (total < length) {
    raiseMappingFailure(CV_MEMORY_FULL, ENOMEM,
                        "No address range for the mirrored buffer");
  }
  const int descriptor = openMirrorMemoryFile();
  FileCloser closer(descriptor);
  // The new file is empty, and touching a mapped page beyond its end would raise SIGBUS.
  if (ftruncate(descriptor, static_cast<off_t>(length)) != 0) {
    raiseMappingFailure(CV_INTERNAL_ERROR, errno,
                        "Sizing the mirrored buffer's file failed");
  }
  char* const reservation = static_cast<char*>(reserveRange(total));
  mapFileAt(reservation, length, descriptor, reservation, total);
  // mmap refuses a size of zero, so a ring without a mirror skips this view.
  if (mirrorLength != 0) mapFileAt(reservation + length, mirrorLength, descriptor, reservation, total);
  try {
    // Binding the first view is enough, since the mirror shows the same pages.
    bindToNumaNode(reservation, length, numaNode);
  } catch (...) {
    // A constructor that throws gets no destructor call, so the range is unmapped here.
    munmap(reservation, total);
    throw;
  }
  base = reservation;
  mirror = reservation + length;
}

MirroredMapping::~MirroredMapping() {
  if (base != nullptr && base != MAP_FAILED) munmap(base, length + mirrorLength);
}

}  // namespace cvzeru
