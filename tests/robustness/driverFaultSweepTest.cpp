// Every driver request of a host's sequence failed in turn, each fault in a
// process of its own: the step that met it reports an error, no step reports
// success with wrong data, nothing crashes or hangs, nothing is left behind
// and the board serves the next session.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cvsim/control.h"
#include "cvsim/gtestMain.h"
#include "plugin/processCensus.h"
#include "robustness/forkedChildren.h"
#include "robustness/hostSequence.h"
#include "robustness/mappedFiles.h"
#include "robustness/requestFaults.h"
#include "robustness/sanitizerThread.h"

namespace cvsim {
// One board, because the refresh step of the host sequence expects exactly one in the list.
SandboxOptions testSandboxOptions() { return {defaultBoards(1)}; }
}  // namespace cvsim

namespace robustness {
namespace {

// Far longer than the 250 ms waits inside the sequence, so a child that reaches it counts as
// hanging.
constexpr std::chrono::milliseconds kChildDeadline{60000};
constexpr size_t kParallelChildren = 4;
constexpr int32_t kFailingDriverStatus = -52003;

// One request of the recorded sequence. `number` and `occurrence` together find it again in a
// later run; the step, its name and the thread serve the report.
struct Position {
  uint32_t number = 0;
  uint32_t occurrence = 0;
  int step = -1;
  bool hostThread = false;
  std::string stepName;
};

// `value` is read according to `kind`: an errno, a driver status, or nothing for a device that
// dies, where it stays 0.
struct FaultChoice {
  const char* label;
  Fault::Kind kind;
  int value;
};

// The order gives the columns of the printed table, and the test computes run indexes from it.
const std::vector<FaultChoice>& faultChoices() {
  static const std::vector<FaultChoice> choices = {
      {"ENODEV", Fault::Kind::errnoValue, ENODEV}, {"EIO", Fault::Kind::errnoValue, EIO},
      {"EINVAL", Fault::Kind::errnoValue, EINVAL}, {"ENOMEM", Fault::Kind::errnoValue, ENOMEM},
      {"status", Fault::Kind::driverStatus, kFailingDriverStatus}, {"dies", Fault::Kind::deviceDies, 0},
  };
  return choices;
}

struct Census {
  size_t threads = 0, descriptors = 0, rings = 0, windows = 0;
};

// The thread count is the momentary one. faultedRun replaces it with a settled count where it
// compares threads.
Census takeCensus() {
  return {plugintest::countThreads(), plugintest::countDescriptors(), countMappingsOf(kRingFile),
          countMappingsOf(kWindowFile)};
}

// A request sent between steps carries step -1 and is shown as "(outside)", as is an index past
// the end.
std::string stepName(const std::vector<StepOutcome>& steps, int step) {
  return step >= 0 && static_cast<size_t>(step) < steps.size() ? steps[step].name : "(outside)";
}

// The unfaulted sequence in a child: the requests as the board's log holds
// them, each with the step it came from.
int recordSequence(int reportFd) {
  // The board's log is emptied and the recording of origins started before the sequence, so entry
  // i of both lists describes the same request. An empty fault is armed, as this run must succeed.
  cvsim::clearRequestLog();
  armFault({});
  const std::vector<StepOutcome> steps = runHostSequence();
  const std::vector<RequestOrigin> origins = recordedOrigins();
  disarmFault();
  std::ostringstream out;
  std::string problem;
  if (!allSucceeded(steps, problem)) out << "problem " << problem << "\n";
  std::vector<uint32_t> logged;
  for (const cvsim::LoggedRequest& request : cvsim::requestLog())
    if (request.operation == cvsim::Operation::ioctl) logged.push_back(request.number);
  // The two lists are joined by index, which means something only when they are equally long. A
  // difference is therefore reported as a problem, which stops the test.
  if (logged.size() != origins.size()) out << "problem the log holds " << logged.size() << " requests, the host sent "
                                           << origins.size() << "\n";
  for (size_t i = 0; i < logged.size() && i < origins.size(); ++i) {
    out << "request " << logged[i] << " " << origins[i].step << " " << origins[i].hostThread << " "
        << stepName(steps, origins[i].step) << "\n";
  }
  report(reportFd, out.str());
  return 0;
}

// Reads the lines recordSequence wrote. Problem lines are gathered for the caller, and lines
// starting with another word are passed over.
std::vector<Position> parsePositions(const std::string& text, std::string& problems) {
  std::vector<Position> positions;
  std::map<uint32_t, uint32_t> seen;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string word;
    fields >> word;
    if (word == "problem") problems += line + "\n";
    if (word != "request") continue;
    Position position;
    // The step name is read as one word, so a name in the step table must not contain a blank.
    fields >> position.number >> position.step >> position.hostThread >> position.stepName;
    // Counts earlier requests of the same number: one sent three times gets occurrences 0, 1 and
    // 2, whatever came in between.
    position.occurrence = seen[position.number]++;
    positions.push_back(position);
  }
  return positions;
}

// One faulted run and its judgement: a line "<outcome> <refused calls>
// <successful calls, each checked against the board> <step> <violation>".
int faultedRun(const Position& position, const FaultChoice& choice, int reportFd) {
  // Comes before the first census; a helper thread starting later would be counted as one the
  // sequence left behind.
  letTheSanitizerStartItsThread();
  Census before = takeCensus();
  before.threads = plugintest::countThreadsSettled();
  armFault({choice.kind, choice.value, position.number, position.occurrence});
  const std::vector<StepOutcome> steps = runHostSequence();
  RequestOrigin hit;
  const bool reached = faultReached(hit);
  disarmFault();
  // Taken after the fault is disarmed and before the next session starts, so it shows what the
  // faulted run alone left.
  Census after = takeCensus();
  after.threads = plugintest::countThreadsSettledTo(before.threads);
  // A whole unfaulted sequence in the same process, to show that the board and the plugin still
  // work after the fault.
  const std::vector<StepOutcome> next = runHostSequence();
  const Census afterNext = takeCensus();

  std::string violation;
  size_t refused = 0, checked = 0;
  // Steps skipped because an earlier one failed count neither as refused nor as checked. The first
  // wrong data found becomes the violation, and later checks do not replace it.
  for (const StepOutcome& step : steps) {
    refused += step.ran && step.failed();
    checked += step.ran && !step.failed();
    if (!step.wrongData.empty() && violation.empty()) violation = step.name + " reported success: " + step.wrongData;
  }
  // The step must answer for the fault only if its own thread sent the request and its `reports`
  // accepts that number. The test for a step of at least 0 guards the indexing that follows it.
  const bool reportable = reached && hit.hostThread && hit.step >= 0 && steps[hit.step].reports(hit.number);
  if (reportable && !steps[hit.step].failed() && violation.empty())
    violation = steps[hit.step].name + " met the fault and reported success";
  if (violation.empty() && after.threads != before.threads)
    violation = std::to_string(after.threads - before.threads) + " threads left";
  if (violation.empty() && after.descriptors != before.descriptors)
    violation = std::to_string(after.descriptors) + " descriptors after, " + std::to_string(before.descriptors) +
                " before";
  if (violation.empty() && after.rings != before.rings)
    violation = std::to_string(after.rings) + " ring mappings left";
  // The board model keeps one view of each window for itself.
  if (violation.empty() && afterNext.windows != after.windows)
    violation = "window mappings " + std::to_string(after.windows) + " then " + std::to_string(afterNext.windows);
  std::string problem;
  if (violation.empty() && !allSucceeded(next, problem)) violation = "the next session failed: " + problem;

  // The first match decides: a violation outranks everything, then an unreached fault, then
  // whether the step had to report it. "o" is left for a fault that was reached but need not be
  // reported.
  const char* outcome = !violation.empty() ? "!" : !reached ? "-" : reportable ? "E" : "o";
  // The violation stands last because it contains blanks; markOf reads just the first three fields
  // and the test prints the line whole.
  report(reportFd, std::string(outcome) + " " + std::to_string(refused) + " " + std::to_string(checked) + " " +
                       stepName(steps, hit.step) + " " + violation + "\n");
  return 0;
}

struct SweepFigures {
  size_t reached = 0, refused = 0, checked = 0, failures = 0;
};

// The table's mark for one faulted run, its figures added up.
std::string markOf(const ChildOutcome& child, SweepFigures& figures) {
  // A hang or a signal is judged before the output, which may be cut short then, and adds nothing
  // to the figures.
  if (!child.finished) return "hang";
  if (child.signal) return "sig" + std::to_string(child.signal);
  std::istringstream fields(child.output);
  // The mark stays "?" when the child wrote nothing. After an exception it becomes "exception:",
  // so both are counted as failures.
  std::string mark = "?";
  size_t refused = 0, checked = 0;
  fields >> mark >> refused >> checked;
  figures.refused += refused;
  figures.checked += checked;
  figures.reached += mark == "E" || mark == "o";
  return mark;
}

TEST(DriverFaults, EveryRequestOfAHostSequenceFailedInTurn) {
  ASSERT_EQ(plugintest::countThreads(), 1u) << "the children are forked from a single thread";
  // Even the unfaulted recording runs in a child, so the parent never starts the plugin and still
  // has a single thread when it forks the sweep.
  const std::vector<ChildOutcome> recording =
      runInChildren(1, [](size_t, int fd) { return recordSequence(fd); }, 1, kChildDeadline);
  ASSERT_TRUE(recording[0].finished && recording[0].exitCode == 0)
      << "exit " << recording[0].exitCode << ", signal " << recording[0].signal << ": " << recording[0].output;
  std::string problems;
  const std::vector<Position> positions = parsePositions(recording[0].output, problems);
  ASSERT_EQ(problems, "") << "the unfaulted sequence";
  ASSERT_FALSE(positions.empty());

  const std::vector<FaultChoice>& choices = faultChoices();
  const size_t runs = positions.size() * choices.size();
  // Runs are numbered position by position. With six choices, index 13 is position 13 / 6 = 2 and
  // choice 13 % 6 = 1, which is EIO; the table below inverts this with p * choices.size() + c.
  const auto faulted = [&](size_t index, int fd) {
    return faultedRun(positions[index / choices.size()], choices[index % choices.size()], fd);
  };
  const std::vector<ChildOutcome> outcomes = runInChildren(runs, faulted, kParallelChildren, kChildDeadline);

  SweepFigures figures;
  std::ostringstream details;
  std::printf("E: the step that met the fault reported an error; o: the fault met a request whose failure the "
              "call ignores by design (close's teardown) or another thread's (*); -: not reached; else a failure\n");
  std::printf("%4s %-10s %-4s %-20s", "pos", "request", "occ", "step");
  for (const FaultChoice& choice : choices) std::printf(" %-7s", choice.label);
  std::printf("\n");
  for (size_t p = 0; p < positions.size(); ++p) {
    std::printf("%4zu 0x%08X %-4u %-20s", p, positions[p].number, positions[p].occurrence,
                (positions[p].stepName + (positions[p].hostThread ? "" : "*")).c_str());
    for (size_t c = 0; c < choices.size(); ++c) {
      const ChildOutcome& child = outcomes[p * choices.size() + c];
      const std::string mark = markOf(child, figures);
      // Other marks, such as "!", "?", "hang" or "sig11", are failures. They are collected so that
      // the whole table is printed before the single expectation at the end.
      if (mark != "E" && mark != "o" && mark != "-") {
        ++figures.failures;
        details << "position " << p << " (0x" << std::hex << positions[p].number << std::dec << " #"
                << positions[p].occurrence << ") " << choices[c].label << ": " << mark << " " << child.output << "\n";
      }
      std::printf(" %-7s", mark.c_str());
    }
    std::printf("\n");
  }
  std::printf("positions swept %zu, faulted runs %zu, faults reached %zu, calls refused %zu, "
              "successful calls checked against the board %zu\n",
              positions.size(), runs, figures.reached, figures.refused, figures.checked);
  EXPECT_EQ(figures.failures, 0u) << details.str();
}

}  // namespace
}  // namespace robustness
