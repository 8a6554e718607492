// A session opening a bitfile with a 64 MiB bitstream from its path, as a host
// does, on the simulated board, against its natural limits: peak memory of the
// file's text plus the decoded bitstream, and the time of reading the file
// plus the XML library's in-place parse and the base64 decode alone.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include <rapidxml/rapidxml.hpp>

extern "C" {
#include <b64/cdecode.h>
}

#include "cvmalenoostrau/source/pluginSingletons.h"
#include "cvmalenoostrau/source/session/sessionFactoryOstra.h"
#include "cvsim/sandbox.h"
#include "errors/exception.h"
#include "halvex/user/session/FpgaSession.h"
#include "session/sessionBitfiles.h"

namespace {

constexpr size_t kBitstreamBytes = size_t{64} << 20;
constexpr double kMiB = 1024.0 * 1024.0;
constexpr const char* kNode = "/dev/cv/board0\\cvmalenoostrak_cvmalenoostra\\0";
constexpr double kPeakSlackMiB = 1.0;
constexpr double kTimeGoal = 1.1;
constexpr int kRuns = 5;

struct Board {
  cvmalenoostrau::PluginSingletons plugin = cvmalenoostrau::buildPluginSingletons();
  cvmalenoostrau::SessionFactoryOstra factory{*plugin.deviceManager, *plugin.pxiLibrary};
  std::shared_ptr<cvzeru::DeviceInfo> device;

  Board() {
    for (const auto& found : plugin.deviceManager->listDevices(nullptr))
      if (found->interfacePath == kNode) device = found;
    if (!device) fail("no board");
  }
  [[noreturn]] static void fail(const char* what, long long code = 0) {
    std::fprintf(stderr, "bench_bitfile: %s (%lld)\n", what, code);
    std::exit(1);
  }
};

// Opens a session from the path as a host does and closes it again.
void openSession(Board& board, const std::string& path) {
  auto* session = new cvzeru::FpgaSession(board.device, &board.factory);
  nCVBREMOS100::tStatus status;
  session->open(path.c_str(), sessiontest::kSignatureA, 0, &status);
  if (status.isFail()) Board::fail("open failed", status.code);
  session->close(0, &status);
}

// The same work reduced to its parts: read the file, parse, find the
// bitstream, decode. Returns the decoded length.
size_t readParseAndDecode(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const off_t size = ::lseek(fd, 0, SEEK_END);
  std::unique_ptr<char[]> text(new char[static_cast<size_t>(size) + 1]);
  if (fd < 0 || ::pread(fd, text.get(), static_cast<size_t>(size), 0) != size) Board::fail("cannot read the file");
  ::close(fd);
  text[static_cast<size_t>(size)] = 0;
  auto document = std::make_unique<rapidxml::xml_document<char>>();
  document->parse<rapidxml::parse_non_destructive>(text.get());
  const rapidxml::xml_node<char>* bitstream = document->first_node()->first_node("Bitstream");
  char* bytes = static_cast<char*>(std::malloc(bitstream->value_size() + 1));
  base64_decodestate state;
  base64_init_decodestate(&state);
  const int length = base64_decode_block(bitstream->value(), static_cast<int>(bitstream->value_size()), bytes, &state);
  std::free(bytes);
  return static_cast<size_t>(length);
}

template <class Work>
double secondsOf(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

long statusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
  }
  return -1;
}

void resetPeakResidentSize() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.close();
  if (!clear) Board::fail("cannot reset the peak resident size");
}

// Peak resident memory of one open above what was resident before.
double openPeakMiB(Board& board, const std::string& path) {
  resetPeakResidentSize();
  const long before = statusKiB("VmRSS:");
  openSession(board, path);
  return static_cast<double>(statusKiB("VmHWM:") - before) / 1024.0;
}

const char* verdict(bool met) { return met ? "met" : "NOT MET"; }

void run(Board& board) {
  cvbitfilegen::BitfileSpec spec = sessiontest::sessionSpec();
  spec.bitstreamBytes = kBitstreamBytes;
  const std::string path = "/tmp/bench_bitfile.cvbit";
  size_t fileBytes = 0;
  {
    const std::string text = cvbitfilegen::generateBitfile(spec);
    fileBytes = text.size();
    std::ofstream(path, std::ios::binary) << text;
  }
  const size_t decoded = readParseAndDecode(path);

  // Memory first, while the heap holds nothing of an earlier open.
  const double peak = openPeakMiB(board, path);
  std::vector<double> open, limit;
  for (int i = 0; i < kRuns; ++i) {
    open.push_back(secondsOf([&] { openSession(board, path); }));
    limit.push_back(secondsOf([&] { readParseAndDecode(path); }));
  }
  std::sort(open.begin(), open.end());
  std::sort(limit.begin(), limit.end());
  const double openMs = 1e3 * open[kRuns / 2], limitMs = 1e3 * limit[kRuns / 2];
  const double goalMiB = static_cast<double>(fileBytes + decoded) / kMiB + kPeakSlackMiB;

  std::printf("session open from a path, %.1f MiB file, %.1f MiB bitstream\n", fileBytes / kMiB, decoded / kMiB);
  std::printf("  %-34s %8.1f MiB   goal <= %.1f MiB (file + bitstream + %.0f)   %s\n", "peak memory of one open", peak,
              goalMiB, kPeakSlackMiB, verdict(peak <= goalMiB));
  std::printf("  %-34s %8.1f ms\n", "read + parse + decode alone", limitMs);
  std::printf("  %-34s %8.1f ms   %.2f of the parts, goal <= %.2f   %s\n", "open (median of 5)", openMs,
              openMs / limitMs, kTimeGoal, verdict(openMs <= kTimeGoal * limitMs));
  std::remove(path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  // The plugin's singletons load the stand-in libraries.
  cvsim::ensureStandinLibraryPath(argc, argv);
  // Before any thread: the sandbox needs a single-threaded process.
  cvsim::SandboxOptions options;
  options.boards = cvsim::defaultBoards(1);
  cvsim::enterSandbox(options);
  run(*new Board);
  return 0;
}
