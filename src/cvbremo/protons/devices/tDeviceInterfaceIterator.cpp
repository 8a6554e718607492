/*
 * Takes one snapshot of matching interface directories with glob and moves a cursor through its
 * null-terminated path list. The getters build file names from the current path and read the files
 * afresh, while the device name is cut out of the path itself. They leave their outputs alone when
 * the status already holds a failure, and report a missing resource when the cursor is at the end.
 * Callers therefore check isEnd before each round and call next after it.
 */
#include "cvbremo/protons/devices/tDeviceInterfaceIterator.h"

#include <cstdio>
#include <cstring>

#include "cvbremo/protons/devices/driverFile.h"
#include "cvbremo/protons/devices/errnoStatus.h"
#include "errors/statusCodes.h"

namespace nCVMALENOOSTRAU_24_0::nCVBREMO000 {

using namespace nCVBREMOS100;

namespace {

constexpr const char* kDriverRoot = "/proc/driver/cv/";
constexpr const char* kInterfacesDirectory = "/deviceInterfaces/";
constexpr size_t kPathBufferSize = 4096;
constexpr size_t kMaxInterfacePath = 255;

// The device's directory: the interface directory without its last two components.
size_t deviceDirectoryLength(const char* interfaceDirectory) {
  // Each step drops one component and the slash before it. For
  // "/proc/driver/cv/dev0/deviceInterfaces/x" the length goes from 39 to 37, then to 20, which
  // leaves "/proc/driver/cv/dev0".
  size_t length = std::strlen(interfaceDirectory);
  for (int step = 0; step < 2; ++step) {
    while (length > 0 && interfaceDirectory[length - 1] != '/') --length;
    if (length > 0) --length;
  }
  return length;
}

}  // namespace

tDeviceInterfaceIterator::tDeviceInterfaceIterator(const char* interfaceClass, tStatus& status) {
  if (status.isFail()) return;
  // Two backslashes are glob's escape for one: only "<class>\..." directories match.
  char pattern[kPathBufferSize];
  const int length = std::snprintf(pattern, sizeof pattern, "/proc/driver/cv/*/deviceInterfaces/%s\\\\*",
                                   interfaceClass);
  // snprintf returns the length it needed, so a value equal to the buffer size already means a
  // truncated pattern, which could match the wrong directories.
  if (length < 0 || static_cast<size_t>(length) >= sizeof pattern) {
    status.setCode(cvbremoerr_internalError, kPlatformComponent, __FILE__, __LINE__);
    return;
  }
  // Without GLOB_MARK the paths carry no trailing slash, which deviceDirectoryLength relies on
  // when it counts components. Without GLOB_NOSORT they come in sorted order.
  const int result = ::glob(pattern, GLOB_ONLYDIR, nullptr, &glob_);
  // cursor_ stays null here, which isEnd takes as the end, so a class without interfaces is an
  // empty walk and no failure.
  if (result == GLOB_NOMATCH) return;
  if (result != 0) {
    status.setCode(cvbremoerr_internalError, kPlatformComponent, __FILE__, __LINE__);
    return;
  }
  cursor_ = glob_.gl_pathv;
}

// glob_ starts zeroed, so there are no paths to free if the constructor returned before calling
// glob.
tDeviceInterfaceIterator::~tDeviceInterfaceIterator() { ::globfree(&glob_); }

bool tDeviceInterfaceIterator::isEnd() const { return cursor_ == nullptr || *cursor_ == nullptr; }

void tDeviceInterfaceIterator::next() {
  if (!isEnd()) ++cursor_;
}

// The line comes from the caller, so the report names the getter that was used at the end.
bool tDeviceInterfaceIterator::hasCurrent(tStatus& status, uint32_t line) const {
  if (!isEnd()) return true;
  status.setCode(cvbremoerr_resourceNotFound, kPlatformComponent, __FILE__, line);
  return false;
}

uint64_t tDeviceInterfaceIterator::getInterfacePath(tCharArray256& path, tStatus& status) const {
  if (status.isFail() || !hasCurrent(status, __LINE__)) return 0;
  char filePath[kPathBufferSize];
  const int length = std::snprintf(filePath, sizeof filePath, "%s/interfacePath", *cursor_);
  if (length < 0 || static_cast<size_t>(length) >= sizeof filePath) {
    status.setCode(cvbremoerr_resourceNotFound, kPlatformComponent, __FILE__, __LINE__);
    return 0;
  }
  char content[kDriverFileReadLimit];
  const size_t count = readDriverFile(filePath, content, status);
  if (status.isFail()) return 0;
  // With 255 bytes the NUL goes to index 255 and the 256 characters just fill the path array, so
  // the assign below fits. The file's bytes are kept as they are, including a final newline if
  // there is one.
  if (count > kMaxInterfacePath) {
    status.setCode(cvbremoerr_bufferTooSmall, kPlatformComponent, __FILE__, __LINE__);
    return 0;
  }
  content[count] = '\0';
  path.assign(content, count + 1);
  return count + 1;
}

void tDeviceInterfaceIterator::readProperty(const char* group, const char* name, void* destination,
                                            uint64_t capacity, uint64_t* size, tStatus& status) const {
  if (status.isFail() || !hasCurrent(status, __LINE__)) return;
  char filePath[kPathBufferSize];
  const int length = std::snprintf(filePath, sizeof filePath, "%.*s/%s/%s",
                                   static_cast<int>(deviceDirectoryLength(*cursor_)), *cursor_, group, name);
  if (length < 0 || static_cast<size_t>(length) >= sizeof filePath) {
    status.setCode(cvbremoerr_resourceNotFound, kPlatformComponent, __FILE__, __LINE__);
    return;
  }
  char content[kDriverFileReadLimit];
  const size_t count = readDriverFile(filePath, content, status);
  if (status.isFail()) return;
  // Set before the capacity check, so a caller can pass a null destination to learn the size; that
  // call still ends with a failed status, which must be reset or replaced before the next one.
  if (size) *size = count;
  if (!destination || capacity < count) {
    status.setCode(cvbremoerr_bufferTooSmall, kPlatformComponent, __FILE__, __LINE__);
    return;
  }
  std::memcpy(destination, content, count);
  // Clears stale bytes behind a short value: the file bytes 34 12 (hex) read into a 4-byte integer
  // give 0x1234 on a little-endian machine.
  std::memset(static_cast<char*>(destination) + count, 0, capacity - count);
}

void tDeviceInterfaceIterator::getBusProperty(const char* name, void* destination, uint64_t capacity,
                                              uint64_t* size, tStatus& status) const {
  readProperty("busProperties", name, destination, capacity, size, status);
}

void tDeviceInterfaceIterator::getDeviceProperty(const char* name, void* destination, uint64_t capacity,
                                                 uint64_t* size, tStatus& status) const {
  readProperty("deviceProperties", name, destination, capacity, size, status);
}

void tDeviceInterfaceIterator::getDeviceName(tBasicString& name, tStatus& status) const {
  if (status.isFail()) return;
  // Cleared before the end check, so at the end the caller gets an empty name along with the
  // failure.
  name.clear();
  if (!hasCurrent(status, __LINE__)) return;
  const char* start = *cursor_;
  const size_t rootLength = std::strlen(kDriverRoot);
  if (std::strncmp(start, kDriverRoot, rootLength) == 0) start += rootLength;
  const char* end = std::strstr(start, kInterfacesDirectory);
  // For "/proc/driver/cv/dev0/deviceInterfaces/x", start is past the root and end is at the next
  // slash, giving the 4 characters "dev0". The name is not NUL-terminated there, hence the assign
  // that takes a count.
  const size_t length = end ? static_cast<size_t>(end - start) : std::strlen(start);
  if (!name.assign(start, length)) {
    status.setCode(cvbremoerr_memoryFull, kPlatformComponent, __FILE__, __LINE__);
  }
}

}  // namespace nCVMALENOOSTRAU_24_0::nCVBREMO000
