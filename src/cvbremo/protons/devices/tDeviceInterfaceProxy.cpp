/*
 * Carries out the interface operations as system calls on one descriptor, where -1 means closed.
 * Operations that take a status skip their call if it already holds a failure, and translate errno
 * into it when the call fails. open must succeed before the others can reach a device, and the
 * destructor closes whatever is still open. Mappings are separate: they outlast close and need
 * their own unmap.
 */
#include "cvbremo/protons/devices/tDeviceInterfaceProxy.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "cvbremo/protons/devices/errnoStatus.h"

namespace nCVMALENOOSTRAU_24_0::nCVBREMO000 {

using nCVBREMOS100::tStatus;

namespace {

constexpr uint32_t kWindowIndexModulus = 65536;

}  // namespace

tDeviceInterfaceProxy::~tDeviceInterfaceProxy() { tDeviceInterfaceProxy::close(); }

bool tDeviceInterfaceProxy::isOpen() const { return fd_ != -1; }

// Compares device and inode numbers, so a node that was removed and created again under the same
// path normally counts as different. A closed proxy or a failed lookup gives false.
bool tDeviceInterfaceProxy::isStillAt(const char* path) const {
  struct stat opened {};
  struct stat named {};
  if (fd_ == -1 || ::fstat(fd_, &opened) != 0 || ::stat(path, &named) != 0) return false;
  return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

void tDeviceInterfaceProxy::open(const char* path, tStatus* status) { open(path, *status); }

void tDeviceInterfaceProxy::open(const char* path, tStatus& status) {
  if (status.isFail()) return;
  const int fd = ::open(path, O_RDWR | O_CLOEXEC);
  if (fd == -1) {
    setErrnoStatus(status, errno, __FILE__, __LINE__);
    return;
  }
  fd_ = fd;
}

int32_t tDeviceInterfaceProxy::close() {
  if (!isOpen()) return 0;
  const int result = ::close(fd_);
  // Reset even if close reported an error: Linux has released the number by then, and a second
  // close could hit a descriptor opened elsewhere in the process.
  fd_ = -1;
  return result;
}

uint32_t tDeviceInterfaceProxy::ioctl(uint32_t number, const void* input, uint32_t inputSize, void* output,
                                      uint32_t outputSize, tStatus& status) {
  if (status.isFail()) return 0;
  tRequestDescriptor descriptor = makeRequestDescriptor(input, inputSize, output, outputSize);
  // requestFailed reads errno, so nothing that may change errno can go between the two calls. The
  // result word is returned after a failure too, so callers must check status first.
  if (!send(number, descriptor)) requestFailed(status);
  return static_cast<uint32_t>(descriptor.result);
}

void tDeviceInterfaceProxy::requestFailed(tStatus& status) { setErrnoStatus(status, errno, __FILE__, __LINE__); }

int64_t tDeviceInterfaceProxy::read(void* buffer, uint64_t size, tStatus& status) {
  if (status.isFail()) return 0;
  // One call with no loop: the count may be less than size, and an interrupted read is reported,
  // not repeated.
  const ssize_t count = ::read(fd_, buffer, size);
  if (count == -1) setErrnoStatus(status, errno, __FILE__, __LINE__);
  return count;
}

int64_t tDeviceInterfaceProxy::write(const void* data, uint64_t size, tStatus& status) {
  if (status.isFail()) return 0;
  const ssize_t count = ::write(fd_, data, size);
  if (count == -1) setErrnoStatus(status, errno, __FILE__, __LINE__);
  return count;
}

void* tDeviceInterfaceProxy::map(uint32_t windowIndex, uint64_t length, int32_t access, tMapping& mapping,
                                 tStatus& status) {
  if (status.isFail()) return nullptr;
  const int protection = access == kMapReadWrite ? PROT_READ | PROT_WRITE : PROT_READ;
  // mmap needs a page-aligned offset, so the window index is scaled by the page size. With
  // 4096-byte pages, window 3 maps at 12288; index 65537 wraps to 1 and maps at 4096.
  const off_t offset =
      static_cast<off_t>(windowIndex % kWindowIndexModulus) * static_cast<off_t>(sysconf(_SC_PAGESIZE));
  void* address = ::mmap(nullptr, length, protection, MAP_SHARED, fd_, offset);
  if (address == MAP_FAILED) {
    setErrnoStatus(status, errno, __FILE__, __LINE__);
    // MAP_FAILED is not null, so failure is turned into a null address, which unmap ignores.
    mapping.address = nullptr;
    return nullptr;
  }
  mapping.address = address;
  mapping.length = length;
  return address;
}

void tDeviceInterfaceProxy::unmap(tMapping& mapping) {
  if (!mapping.address) return;
  ::munmap(mapping.address, mapping.length);
  // Makes a second unmap of the same record do nothing.
  mapping.address = nullptr;
}

}  // namespace nCVMALENOOSTRAU_24_0::nCVBREMO000
