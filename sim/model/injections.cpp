#include "model/injections.h"

namespace cvsim::model {

void Injections::add(Operation operation, std::uint32_t number, Effect effect, std::int32_t value, unsigned count,
                     const std::string& board) {
  if (count > 0) pending_.push_back({operation, number, effect, value, count, board});
}

std::optional<std::int32_t> Injections::take(Operation operation, std::uint32_t number, Effect effect,
                                             const std::string& board) {
  for (auto it = pending_.begin(); it != pending_.end(); ++it) {
    if (it->operation != operation || it->effect != effect) continue;
    if (operation == Operation::ioctl && it->number != number) continue;
    if (!it->board.empty() && it->board != board) continue;
    const std::int32_t value = it->value;
    if (--it->remaining == 0) pending_.erase(it);
    return value;
  }
  return std::nullopt;
}

}  // namespace cvsim::model
