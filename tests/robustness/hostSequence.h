// One host's whole use of a board through the plugin's entry points: load,
// list, open a session with a bitfile, registers, interrupts, reset and run,
// a looped FIFO pair written, read and used in place, stop, close, finalise.
// Every step checks what it answers against the simulated board, so a step
// that reports success with wrong data shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace robustness {

struct StepOutcome {
  std::string name;
  bool ran = false;            // false: skipped, an earlier step gave nothing to call
  bool reportsStatus = true;   // false: the call has no way to report an error
  // When not empty, only failures of these requests reach the step's status;
  // the step's other requests ignore theirs by design.
  std::vector<std::uint32_t> reportedRequests;
  bool reports(std::uint32_t request) const;
  std::int64_t code = 0;       // status code (or entry point result)
  bool timedOut = false;
  bool failed() const { return code < 0 || timedOut; }
  std::string wrongData;       // empty unless it reported success with wrong data
};

// The board the sequence uses.
inline constexpr const char* kSequenceBoard = "board0";

// Runs every step (each with a fresh status) on the host's thread; waits are
// bounded. The plugin is loaded before and unloaded after.
std::vector<StepOutcome> runHostSequence();

// Whether every step ran and succeeded with the right data.
bool allSucceeded(const std::vector<StepOutcome>& steps, std::string& firstProblem);

}  // namespace robustness
