/*
 * Hands out planned failures and canned output records to matching requests, oldest entry first.
 * The inline take and takeOutput in the header skip the searches here while their queue is empty.
 * A hit uses up one of an entry's counted uses, and an entry without a board name matches every
 * board.
 */
#include "model/injections.h"

#include <cstring>
#include <utility>

namespace cvsim::model {

void Injections::add(Operation operation, std::uint32_t number, Effect effect, std::int32_t value, unsigned count,
                     const std::string& board) {
  if (count > 0) pending_.push_back({operation, number, effect, value, count, board});
}

std::optional<std::int32_t> Injections::takePending(Operation operation, std::uint32_t number, Effect effect,
                                             const std::string& board) {
  for (auto it = pending_.begin(); it != pending_.end(); ++it) {
    if (it->operation != operation || it->effect != effect) continue;
    // The number tells only ioctl requests apart; for the other operations it is ignored.
    if (operation == Operation::ioctl && it->number != number) continue;
    if (!it->board.empty() && it->board != board) continue;
    // Read before the erase below, which invalidates the iterator.
    const std::int32_t value = it->value;
    if (--it->remaining == 0) pending_.erase(it);
    return value;
  }
  return std::nullopt;
}

void Injections::addOutput(std::uint32_t number, std::vector<std::uint8_t> record, unsigned count,
                           const std::string& board) {
  if (count > 0) outputs_.push_back({number, std::move(record), count, board});
}

bool Injections::takePendingOutput(std::uint32_t number, const std::string& board, std::uint8_t* output,
                            std::size_t size) {
  for (auto it = outputs_.begin(); it != outputs_.end(); ++it) {
    // Sizes must be equal, so the copy fills the output exactly.
    if (it->number != number || it->record.size() != size) continue;
    if (!it->board.empty() && it->board != board) continue;
    std::memcpy(output, it->record.data(), size);
    if (--it->remaining == 0) outputs_.erase(it);
    return true;
  }
  return false;
}

}  // namespace cvsim::model
