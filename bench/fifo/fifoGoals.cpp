/*
 * Holds the figures of each case in one map for the life of the process, then judges them against
 * the goals and prints the outcome. A measured case hands its figures to recordFigures, and main
 * asks for printGoals after the benchmark run, so the map must be filled before it is printed.
 * Reference cases share the map but get no verdict; they are printed last, as the ceiling to read
 * the other ratios against. The map has no lock, so recording and printing belong on one thread.
 */
#include "fifoGoals.h"

#include <cstdio>
#include <map>
#include <tuple>

namespace fifobench {
namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;

// Copies of 64 KiB may lose a tenth to the per-call work, from 1 MiB on
// only three hundredths.
double ratioGoal(uint64_t blockBytes) { return blockBytes >= kMiB ? 0.97 : 0.90; }

using Key = std::tuple<std::string, std::string, std::string, uint64_t>;

// Made on first use. The ordered key prints the cases by layer, direction and type, then by block
// size as a number, so 64 KiB comes before 1 MiB.
std::map<Key, StreamFigures>& figuresByCase() {
  static std::map<Key, StreamFigures> figures;
  return figures;
}

const char* verdict(bool met) { return met ? "met" : "NOT MET"; }

std::string sizeText(uint64_t bytes) {
  char text[32];
  // Integer division drops any remainder: 65536 gives 64 KiB, but one and a half MiB would read 1
  // MiB.
  if (bytes >= kMiB) {
    std::snprintf(text, sizeof text, "%llu MiB", static_cast<unsigned long long>(bytes / kMiB));
  } else {
    std::snprintf(text, sizeof text, "%llu KiB", static_cast<unsigned long long>(bytes / 1024));
  }
  return text;
}

// The reference cases: no goal, the ceiling of the copy calls' ratios.
void printPrescribedWork() {
  bool first = true;
  for (const auto& [key, f] : figuresByCase()) {
    // The heading waits for the first reference case, so a run filtered to exclude them prints no
    // empty section.
    if (f.type != kPrescribedWork) continue;
    if (first) {
      std::printf("\nThe work a copy call cannot do without, alone (the copy, the FIFO's lock, one release request;"
                  " a session's also its reader lock): the most a call reaches here (reported, no goal)\n");
      first = false;
    }
    std::printf("%-7s %-5s %7s (ring %s): vsMemcpy %.3f\n", f.layer.c_str(), f.direction.c_str(),
                sizeText(f.blockBytes).c_str(), sizeText(f.ringBytes).c_str(), f.vsMemcpy);
  }
}

}  // namespace

void recordFigures(const StreamFigures& figures) {
  // The ring size is not part of the key: the same case run with another ring would replace the
  // earlier figures.
  figuresByCase()[{figures.layer, figures.direction, figures.type, figures.blockBytes}] = figures;
}

void printGoals() {
  if (figuresByCase().empty()) return;
  std::printf("\nFIFO streaming goals (figure, goal, verdict); memcpy at the FIFO's own ring positions, same block\n");
  unsigned missed = 0;
  for (const auto& [key, f] : figuresByCase()) {
    if (f.type == kPrescribedWork) continue;
    const double calls = static_cast<double>(f.calls);
    // One wait per ring's worth: the calls that fit in the rings passed, plus
    // the one that crosses into the next.
    const uint64_t waitLimit = (f.calls * f.blockBytes + f.ringBytes - 1) / f.ringBytes + 1;
    const bool ratioMet = f.vsMemcpy >= ratioGoal(f.blockBytes);
    // For example, 100 calls of 64 KiB move 6.25 MiB through a 4 MiB ring, which rounds up to 2
    // rings, so 3 waits are allowed.
    const bool waitsMet = f.waits <= waitLimit;
    const bool releasesMet = f.releases == f.calls;
    const bool allocationsMet = f.allocations == 0;
    // Each unmet goal adds one, so a single case can add up to four.
    missed += !ratioMet + !waitsMet + !releasesMet + !allocationsMet;
    std::printf(
        "%-7s %-5s %-3s %7s (ring %s): vsMemcpy %.3f (>= %.2f %s)  waits/call %.4f (<= %.4f %s)  "
        "releases/call %.3f (1 %s)  allocs/call %.3f (0 %s)\n",
        f.layer.c_str(), f.direction.c_str(), f.type.c_str(), sizeText(f.blockBytes).c_str(),
        sizeText(f.ringBytes).c_str(), f.vsMemcpy, ratioGoal(f.blockBytes), verdict(ratioMet),
        static_cast<double>(f.waits) / calls, static_cast<double>(waitLimit) / calls, verdict(waitsMet),
        static_cast<double>(f.releases) / calls, verdict(releasesMet), static_cast<double>(f.allocations) / calls,
        verdict(allocationsMet));
  }
  std::printf("%u goal(s) not met\n", missed);
  printPrescribedWork();
}

}  // namespace fifobench
