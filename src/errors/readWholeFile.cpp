#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>

#include "errors/exception.h"
#include "errors/statusCodes.h"

namespace cverr {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// A directory opens and seeks, but its "length" is no byte count.
bool isRegularFile(std::FILE* file) {
  struct stat info;
  return fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

const char* readWholeFile(bool readFile, const char* pathOrText, char** buffer, int32_t errorCode) {
  if (!readFile) return pathOrText;
  if (!buffer) throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  std::unique_ptr<std::FILE, FileCloser> file(pathOrText ? std::fopen(pathOrText, "rbe") : nullptr);
  if (!file || !isRegularFile(file.get()) || std::fseek(file.get(), 0, SEEK_END) != 0) throwStatus(errorCode);
  const long length = std::ftell(file.get());
  if (length < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) throwStatus(errorCode);
  const size_t size = static_cast<size_t>(length);
  char* text = static_cast<char*>(std::malloc(size + 1));
  if (!text) throwStatus(nCVBREMOS100::cvbremoerr_memoryFull);
  std::free(*buffer);
  *buffer = text;
  // The file's length, not length + 1: the terminator is ours to add.
  if (std::fread(text, 1, size, file.get()) != size) throwStatus(errorCode);
  text[size] = 0;
  return text;
}

}  // namespace cverr
