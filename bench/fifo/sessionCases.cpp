// Streaming through the FPGA session's FIFO slots as a host calls them: the
// typed slot with a timeout and both out-parameters, one status record for
// the run, on an FPGA session opened with a generated bitfile on board 0.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cvmalenoostrau/source/pluginSingletons.h"
#include "cvmalenoostrau/source/session/sessionFactoryOstra.h"
#include "cvsim/dma.h"
#include "halvex/user/fifo/fifoAttributes.h"
#include "halvex/user/session/FpgaSession.h"
#include "session/sessionBitfiles.h"
#include "streamMeasure.h"

namespace fifobench {
namespace {

// Both constants must mean the same board: this name goes to the simulator's calls, while kNode is
// compared with the interface paths of the listed devices. If they differed, the request counts
// would come from a board the session does not use.
constexpr const char* kBoard = "board0";
constexpr const char* kNode = "/dev/cv/board0\\cvmalenoostrak_cvmalenoostra\\0";
// Passed to open to say that its first argument is the bitfile's text and not a path.
constexpr uint32_t kAsText = 0x40000000;
// The kind given to getFifoProperty has to fit the variable that receives the value: a pointer for
// the buffer, a uint64_t for the mirrored elements.
constexpr uint32_t kPointerKind = 0;
constexpr uint32_t kU64Kind = 2;

// The typed slots of each element type and its pair of channels: 2k reads
// (target to host), 2k + 1 writes.
template <typename T>
struct Slots;
#define FIFO_BENCH_SLOTS(name, T, pair)                                          \
  template <>                                                                    \
  struct Slots<T> {                                                              \
    static constexpr auto read = &cvzeru::IFpgaSession240::readFifo##name;       \
    static constexpr auto write = &cvzeru::IFpgaSession240::writeFifo##name;     \
    static constexpr uint32_t kPair = pair;                                      \
    static constexpr const char* kName = #name;                                  \
  };
// The pair numbers follow the order of the types in benchBitfile. U32 stands third there, so it
// has pair 2: channel 4 reads and channel 5 writes. Reordering one list without the other would
// join a typed slot to a channel of another type.
FIFO_BENCH_SLOTS(U8, uint8_t, 0)
FIFO_BENCH_SLOTS(U16, uint16_t, 1)
FIFO_BENCH_SLOTS(U32, uint32_t, 2)
FIFO_BENCH_SLOTS(U64, uint64_t, 3)
#undef FIFO_BENCH_SLOTS

std::string benchBitfile() {
  cvbitfilegen::BitfileSpec spec = sessiontest::sessionSpec();
  // The base specification's own channels and register blocks go first, so that numbers 0 to 7 and
  // the block names belong to the channels added here.
  spec.channels.clear();
  spec.registerBlocks.clear();
  uint32_t number = 0;
  for (const char* type : {"U8", "U16", "U32", "U64"}) {
    for (const char* implementation : {"cvFpgaTargetToHost", "cvFpgaHostToTarget"}) {
      const std::string block = "block" + std::to_string(number);
      spec.channels.push_back({.name = "fifo" + std::to_string(number), .number = number, .numberOfElements = 1000,
                               .baseAddressTag = block, .implementation = implementation,
                               .type = cvbitfilegen::TypeSpec::scalar(type)});
      // The channel finds its registers by this block name, which must equal its baseAddressTag.
      // Blocks lie 0x40 apart: channel 3 gets 0x100C0.
      spec.registerBlocks.push_back({block, 0x10000 + 0x40 * number});
      ++number;
    }
  }
  return sessiontest::sessionBitfile(spec);
}

struct SessionBench {
  // Declared before the factory, because members are initialised in declaration order and the
  // factory is built from the plugin's objects.
  cvmalenoostrau::PluginSingletons plugin = cvmalenoostrau::buildPluginSingletons();
  cvmalenoostrau::SessionFactoryOstra factory{*plugin.deviceManager, *plugin.pxiLibrary};
  cvzeru::IFpgaSession240* session = nullptr;
  // One record for the whole run, as a host keeps one across a chain of calls.
  nCVBREMOS100::tStatus status{nCVBREMOS100::tStatus::kShortFormSize};

  SessionBench() {
    for (const auto& device : plugin.deviceManager->listDevices(nullptr))
      if (device->interfacePath == kNode) session = new cvzeru::FpgaSession(device, &factory);
    // Opening uses a record of its own, apart from the one the streaming calls share.
    nCVBREMOS100::tStatus opening;
    const std::string text = benchBitfile();
    if (session) session->open(text.c_str(), sessiontest::kSignatureA, kAsText, &opening);
    if (!session || opening.isFail()) {
      std::fprintf(stderr, "bench_fifo: no open session (%lld)\n", static_cast<long long>(opening.code));
      std::exit(1);
    }
  }
};

// Built when the first session case runs, which is after main has entered the sandbox, and not at
// all if a filter leaves those cases out. It is never deleted, so the session stays available
// until the process ends.
SessionBench& sessionBench() {
  static SessionBench* instance = new SessionBench;
  return *instance;
}

// Configures and starts the FIFO with a mirrored ring of ringBytes; answers
// the ring, or null when it is not mirrored over its length.
uint8_t* startedRing(cvzeru::IFpgaSession240& session, uint32_t fifo, uint64_t depth,
                     nCVBREMOS100::tStatus& status) {
  cvsim::setFifoCounterOnly(kBoard, fifo, true);
  size_t actual = 0;
  // The depth counts elements, not bytes; actual receives the depth that was really configured.
  session.configureFifo(fifo, depth, &actual, &status);
  session.startFifo(fifo, &status);
  uint64_t mirror = 0;
  void* buffer = nullptr;
  session.getFifoProperty(fifo, cvzeru::kFifoAttributeMirrorElements, kU64Kind, &mirror, nullptr, &status);
  session.getFifoProperty(fifo, cvzeru::kFifoAttributeBuffer, kPointerKind, &buffer, nullptr, &status);
  // A deeper ring than requested is refused too, since the harness wraps its offsets at the
  // requested size. The mirror must cover the full depth because copies run past the ring's end:
  // with a 64 MiB block and ring, the comparison copy starts at 32 MiB and ends at 96 MiB.
  if (status.isFail() || actual != depth || mirror < depth) return nullptr;
  return static_cast<uint8_t*>(buffer);
}

// Configuring, starting and unconfiguring happen outside measureStream, so they enter neither the
// times nor the request counts. The lambda makes exactly one slot call for each transfer the
// harness asks for.
template <typename T>
void BM_SessionStream(benchmark::State& state, bool readSide) {
  SessionBench& bench = sessionBench();
  cvzeru::IFpgaSession240& session = *bench.session;
  const uint64_t blockBytes = static_cast<uint64_t>(state.range(0));
  const size_t count = blockBytes / sizeof(T);
  const uint64_t ringBytes = ringFor(blockBytes);
  // A U32 write, for example, uses channel 2 * 2 + 1 = 5.
  const uint32_t fifo = 2 * Slots<T>::kPair + (readSide ? 0 : 1);
  // The ring size is turned into elements here: 4 MiB of uint64_t are 524288.
  uint8_t* ring = startedRing(session, fifo, ringBytes / sizeof(T), bench.status);
  if (!ring) return state.SkipWithError("no started FIFO with a mirrored ring");
  std::vector<T> block(count, T{0x5A});
  const Stream stream{kBoard, fifo, ring, ringBytes, reinterpret_cast<uint8_t*>(block.data()), blockBytes,
                      !readSide};
  bool timedOut = false;
  size_t remaining = 0;
  measureStream(state, stream, {"session", readSide ? "read" : "write", Slots<T>::kName}, [&] {
    if (readSide) {
      (session.*Slots<T>::read)(fifo, block.data(), count, 1000, &timedOut, &remaining, &bench.status);
    } else {
      (session.*Slots<T>::write)(fifo, block.data(), count, 1000, &timedOut, &remaining, &bench.status);
    }
    // A timeout or a failed status marks the transfer as short, and measureStream then records no
    // figures for the case. The remaining count is requested as part of the call but not examined.
    return !timedOut && !bench.status.isFail();
  });
  // Gives the ring's memory back before the next case makes its own.
  session.unconfigureFifo(fifo, &bench.status);
}

// BENCHMARK registers the cases during static initialisation, before main, so these functions must
// not touch the board until they are run. goalBlocks selects manual time, which keeps the
// harness's comparison memcpy out of the reported time.
#define FIFO_SESSION_BENCHES(T, name)                                                           \
  void BM_SessionRead##name(benchmark::State& state) { BM_SessionStream<T>(state, true); }     \
  void BM_SessionWrite##name(benchmark::State& state) { BM_SessionStream<T>(state, false); }   \
  BENCHMARK(BM_SessionRead##name)->Apply(goalBlocks);                                          \
  BENCHMARK(BM_SessionWrite##name)->Apply(goalBlocks);
FIFO_SESSION_BENCHES(uint8_t, U8)
FIFO_SESSION_BENCHES(uint16_t, U16)
FIFO_SESSION_BENCHES(uint32_t, U32)
FIFO_SESSION_BENCHES(uint64_t, U64)
#undef FIFO_SESSION_BENCHES

}  // namespace
}  // namespace fifobench
