/*
 * Serves the register requests by moving data between the request records, or the caller's own
 * buffers, and the board's register file. Block requests are checked first, and an invalid one
 * changes nothing but its status.
 */
#include "model/boardState.h"
#include "model/fpgaModel.h"
#include "model/handlers.h"

namespace cvsim::model {
namespace {

struct BlockRequest {
  std::uint32_t offset;
  std::uint64_t buffer;
  std::uint32_t byteCount;
  std::uint32_t accessWidth;
};

BlockRequest blockRequest(const RequestContext& request) {
  // Bytes 4 to 7 are skipped, which puts the 64-bit buffer address on an 8-byte boundary.
  return {request.in<std::uint32_t>(0), request.in<std::uint64_t>(8), request.in<std::uint32_t>(16),
          request.in<std::uint32_t>(20)};
}

// Bus accesses are 1, 2, 4 or 8 bytes wide and a block is whole accesses.
bool isValid(const BlockRequest& block) {
  const std::uint32_t width = block.accessWidth;
  if (width != 1 && width != 2 && width != 4 && width != 8) return false;
  // 10 bytes at width 4 leave a remainder of 2 and are refused. The width is known to be nonzero
  // by now.
  if (block.byteCount % width != 0) return false;
  return block.buffer != 0 || block.byteCount == 0;
}

}  // namespace

void handleRead32(RequestContext& request) {
  request.out<std::uint32_t>(0, request.board.registers.read32(request.in<std::uint32_t>(0)));
  request.setStatus(0);
}

void handleWrite32(RequestContext& request) {
  request.board.registers.write32(request.in<std::uint32_t>(0), request.in<std::uint32_t>(4));
  // Comes after the store, which would otherwise overwrite anything the FPGA model puts into the
  // registers in reaction.
  fpga::noteRegisterWritten(request.board, request.in<std::uint32_t>(0), request.in<std::uint32_t>(4));
  request.setStatus(0);
}

void handleReadBlock(RequestContext& request) {
  const BlockRequest block = blockRequest(request);
  if (!isValid(block)) return request.setStatus(kStatusInvalidParameter);
  // The address is used directly, as the caller lives in this same process.
  request.board.registers.read(block.offset, reinterpret_cast<void*>(block.buffer), block.byteCount);
  request.setStatus(0);
}

void handleWriteBlock(RequestContext& request) {
  const BlockRequest block = blockRequest(request);
  if (!isValid(block)) return request.setStatus(kStatusInvalidParameter);
  request.board.registers.write(block.offset, reinterpret_cast<const void*>(block.buffer), block.byteCount);
  request.setStatus(0);
}

}  // namespace cvsim::model
