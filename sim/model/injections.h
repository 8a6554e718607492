// Failures that tests ask the model to produce for the next requests.
#pragma once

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
  // Takes one use of the oldest matching injection of this effect.
  std::optional<std::int32_t> take(Operation operation, std::uint32_t number, Effect effect,
                                   const std::string& board);
  void clear() { pending_.clear(); }

 private:
  struct Pending {
    Operation operation;
    std::uint32_t number;
    Effect effect;
    std::int32_t value;
    unsigned remaining;
    std::string board;
  };
  std::vector<Pending> pending_;
};

}  // namespace cvsim::model
