#include "halvex/user/bitfile/bitstream.h"

#include <algorithm>
#include <new>

extern "C" {
#include <b64/cdecode.h>
}

#include "errors/exception.h"
#include "errors/statusCodes.h"

namespace cvzeru {

namespace {

// The decoder counts in int; longer texts go through in pieces (its state
// carries a partial byte from one piece to the next).
constexpr size_t kPieceLength = size_t{1} << 30;

size_t decodeInto(std::string_view text, char* out) {
  base64_decodestate state;
  base64_init_decodestate(&state);
  size_t written = 0;
  for (size_t start = 0; start < text.size(); start += kPieceLength) {
    const size_t length = std::min(kPieceLength, text.size() - start);
    written +=
        static_cast<size_t>(base64_decode_block(text.data() + start, static_cast<int>(length), out + written, &state));
  }
  return written;
}

}  // namespace

uint32_t toKernelByteCount(uint64_t byteCount) {
  if (byteCount > Bitstream::kMaxBytes) cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter);
  return static_cast<uint32_t>(byteCount);
}

Bitstream Bitstream::decodeBase64(std::string_view text) {
  Bitstream result;
  if (text.empty()) return result;
  // The decoder also writes the partial byte after the last whole one.
  auto* block = static_cast<uint8_t*>(std::malloc(text.size() + 1));
  if (!block) throw std::bad_alloc();
  result.bytes_.reset(block);
  const size_t length = decodeInto(text, reinterpret_cast<char*>(block));
  toKernelByteCount(length);
  if (length == 0) {
    result.bytes_.reset();
    return result;
  }
  if (auto* trimmed = static_cast<uint8_t*>(std::realloc(block, length))) {
    result.bytes_.release();
    result.bytes_.reset(trimmed);
  }
  result.size_ = length;
  return result;
}

}  // namespace cvzeru
