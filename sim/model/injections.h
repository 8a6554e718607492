// Failures that tests ask the model to produce for the next requests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cvsim/control.h"

namespace cvsim::model {

class Injections {
 public:
  enum class Effect : std::uint8_t { errnoValue, driverStatus };

  void add(Operation operation, std::uint32_t number, Effect effect, std::int32_t value, unsigned count,
           const std::string& board);
  // Takes one use of the oldest matching injection of this effect. Every
  // request asks, so the common answer (nothing pending) is given inline.
  std::optional<std::int32_t> take(Operation operation, std::uint32_t number, Effect effect,
                                   const std::string& board) {
    if (pending_.empty()) return std::nullopt;
    return takePending(operation, number, effect, board);
  }
  // Output records tests have the next requests of a number answer with.
  void addOutput(std::uint32_t number, std::vector<std::uint8_t> record, unsigned count, const std::string& board);
  // Copies the oldest matching record of exactly `size` bytes over `output`;
  // false when none is pending.
  bool takeOutput(std::uint32_t number, const std::string& board, std::uint8_t* output, std::size_t size) {
    return !outputs_.empty() && takePendingOutput(number, board, output, size);
  }
  void clear() {
    pending_.clear();
    outputs_.clear();
  }

 private:
  [[gnu::visibility("hidden")]] std::optional<std::int32_t> takePending(Operation operation, std::uint32_t number,
                                                                       Effect effect, const std::string& board);
  [[gnu::visibility("hidden")]] bool takePendingOutput(std::uint32_t number, const std::string& board,
                                                       std::uint8_t* output, std::size_t size);

  struct Pending {
    Operation operation;
    std::uint32_t number;
    Effect effect;
    std::int32_t value;
    unsigned remaining;
    std::string board;
  };
  struct PendingOutput {
    std::uint32_t number;
    std::vector<std::uint8_t> record;
    unsigned remaining;
    std::string board;
  };
  std::vector<Pending> pending_;
  std::vector<PendingOutput> outputs_;
};

}  // namespace cvsim::model
