// Streaming through the looped FIFO pair of a stream bitfile on a simulated
// board: the host writes U64 counts into FIFO 1, the board hands them back
// through FIFO 0, the host checks every one.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "cvmalenoostrau/include/IFpgaSession.h"

namespace cvhost {

inline constexpr const char* kStreamSignature = "5157BEA05157BEA05157BEA05157BEA0";

// The bitfile with the two FIFOs, for boards of that target class.
std::string streamBitfile(const std::string& targetClass);

// Streams `mebibytes` MiB through the pair of an open session on `board` with
// a progress bar on `out` (redrawn in place with `drawInPlace`, else a few
// whole lines), then prints the throughput. Answers 0 when every
// element came back intact; throws std::runtime_error when a call fails.
int streamThrough(cvzeru::IFpgaSession240& session, const std::string& board, uint64_t mebibytes,
                  std::ostream& out, bool drawInPlace = false);

}  // namespace cvhost
