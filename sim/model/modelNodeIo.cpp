// read, write and window mappings on a node.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "interpose/realFunctions.h"
#include "model/model.h"

namespace cvsim::model {

// Logs the call and reports end of file; the buffer is left untouched.
ssize_t Model::read(int, std::uint32_t board, Interface interface, void*, std::size_t size) {
  std::lock_guard lock(mutex_);
  LogRecord record;
  record.board = board;
  record.interface = interface;
  record.operation = Operation::read;
  record.length = size;
  if (!boards_[board]->present) return refuse(record, ENODEV);
  if (auto injected = injections_.take(Operation::read, 0, Injections::Effect::errnoValue, boards_[board]->name))
    return refuse(record, *injected);
  append(record);
  return 0;  // nothing to read from a node yet
}

ssize_t Model::write(int, std::uint32_t board, Interface interface, const void* data, std::size_t size) {
  std::lock_guard lock(mutex_);
  LogRecord record;
  record.board = board;
  record.interface = interface;
  record.operation = Operation::write;
  record.length = size;
  // A write of 200 bytes keeps the first 64, while the logged length and the result stay 200. Kept
  // before the checks below, so that a refused write shows its data too.
  record.keepInput(data, static_cast<std::uint32_t>(std::min<std::size_t>(size, 64)));
  if (!boards_[board]->present) return refuse(record, ENODEV);
  if (auto injected = injections_.take(Operation::write, 0, Injections::Effect::errnoValue, boards_[board]->name))
    return refuse(record, *injected);
  append(record);
  return static_cast<ssize_t>(size);
}

void* Model::map(std::uint32_t board, Interface interface, void* address, std::size_t length, int protection,
                 int flags, off_t offset) {
  std::lock_guard lock(mutex_);
  BoardState& state = *boards_[board];
  const long page = ::sysconf(_SC_PAGESIZE);
  LogRecord record;
  record.board = board;
  record.interface = interface;
  record.operation = Operation::map;
  record.length = length;
  record.protection = protection;
  // The offset selects a window rather than a place inside one: with 4096-byte pages, offset 8192
  // means window 2.
  record.windowIndex = static_cast<std::uint32_t>(offset / page);
  // refuse has logged the call and set errno by the time this returns; only the return value
  // differs for a mapping.
  auto fail = [&](int errnoValue) {
    refuse(record, errnoValue);
    return MAP_FAILED;
  };
  if (!state.present) return fail(ENODEV);
  if (offset < 0 || offset % page != 0 || length == 0) return fail(EINVAL);
  // Comes after the argument checks, so a malformed call does not use up an injection.
  if (auto injected = injections_.take(Operation::map, 0, Injections::Effect::errnoValue, state.name))
    return fail(*injected);
  // Mappings of the same interface and index share one window, which has to reserve the length
  // before it is mapped.
  Window& window = state.windows[{interface, record.windowIndex}];
  if (!window.reserve(length)) return fail(errno);
  // Offset 0, because the caller's offset was already spent on choosing the window.
  void* mapped = real::mmap(address, length, protection, flags, window.descriptor(), 0);
  if (mapped == MAP_FAILED) return fail(errno);
  record.address = reinterpret_cast<std::uintptr_t>(mapped);
  mappings_[record.address] = {board, interface, length};
  // Once set it stays set, even when the last mapping goes. The store pairs with the acquire load
  // in noteUnmapped, which takes the lock only after seeing it.
  anyMapping_.store(true, std::memory_order_release);
  append(record);
  return mapped;
}

void Model::noteUnmapped(void* address, std::size_t length) {
  if (!anyMapping_.load(std::memory_order_acquire)) return;
  std::lock_guard lock(mutex_);
  // Looked up by the exact start address that map returned. Any other address is ignored without a
  // log entry.
  const auto found = mappings_.find(reinterpret_cast<std::uintptr_t>(address));
  if (found == mappings_.end()) return;
  LogRecord record;
  record.board = found->second.board;
  record.interface = found->second.interface;
  record.operation = Operation::unmap;
  record.address = found->first;
  record.length = length;
  append(record);
  mappings_.erase(found);
}

}  // namespace cvsim::model
