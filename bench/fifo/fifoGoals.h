// The goals of FIFO streaming and the figures each case reached, printed
// side by side once every case has run.
#pragma once

#include <cstdint>
#include <string>

namespace fifobench {

// The type of the reference cases that stream with only the work every copy
// call must do; they have no goal of their own.
inline constexpr const char* kPrescribedWork = "prescribed";

struct StreamFigures {
  std::string layer;      // "object" or "session"
  std::string direction;  // "read" or "write"
  std::string type;
  uint64_t blockBytes = 0;
  uint64_t ringBytes = 0;
  uint64_t calls = 0;
  double vsMemcpy = 0;
  uint64_t waits = 0;
  uint64_t releases = 0;
  uint64_t allocations = 0;
};

// The last run of a case stands (the benchmark library runs each more than once).
void recordFigures(const StreamFigures& figures);
// One line per case: each figure, its goal, met or not met.
void printGoals();

}  // namespace fifobench
