// Opening a bitfile with a 64 MiB bitstream, against its natural limit: the
// XML library's in-place parse plus the base64 decode of the same text alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <rapidxml/rapidxml.hpp>

extern "C" {
#include <b64/cdecode.h>
}

#include "bitfileGenerator.h"
#include "halvex/user/bitfile/bitfile.h"

namespace {

constexpr size_t kBitstreamBytes = size_t{64} << 20;
constexpr double kMiB = 1024.0 * 1024.0;

const std::string& bitfileText() {
  static const std::string text = [] {
    cvbitfilegen::BitfileSpec spec = cvbitfilegen::completeSpec();
    spec.bitstreamBytes = kBitstreamBytes;
    return cvbitfilegen::generateBitfile(spec);
  }();
  return text;
}

size_t openBitfile(const std::string& text) {
  const cvzeru::Bitfile bitfile(text);
  benchmark::DoNotOptimize(bitfile.getBitstream().data());
  return bitfile.getBitstream().size();
}

// The same work reduced to the two libraries: parse, find the bitstream, decode.
size_t parseAndDecode(const std::string& text) {
  auto document = std::make_unique<rapidxml::xml_document<char>>();
  document->parse<rapidxml::parse_non_destructive>(const_cast<char*>(text.c_str()));
  const rapidxml::xml_node<char>* bitstream = document->first_node()->first_node("Bitstream");
  char* bytes = static_cast<char*>(std::malloc(bitstream->value_size() + 1));
  base64_decodestate state;
  base64_init_decodestate(&state);
  const int length = base64_decode_block(bitstream->value(), static_cast<int>(bitstream->value_size()), bytes, &state);
  benchmark::DoNotOptimize(bytes);
  std::free(bytes);
  return static_cast<size_t>(length);
}

double secondsOf(size_t (*work)(const std::string&), const std::string& text) {
  const auto start = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(work(text));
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

bool resetPeakResidentSize() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.close();
  return static_cast<bool>(clear);
}

// Peak resident memory of one open above what was resident before (the text).
void BM_OpenPeakMemory(benchmark::State& state) {
  const std::string& text = bitfileText();
  for (auto _ : state) {
    if (!resetPeakResidentSize()) {
      state.SkipWithError("cannot reset the peak resident size");
      return;
    }
    const long before = statusKiB("VmRSS:");
    const size_t decoded = openBitfile(text);
    const long peak = statusKiB("VmHWM:");
    const double extraMiB = static_cast<double>(peak - before) / 1024.0;
    state.counters["text_MiB"] = static_cast<double>(text.size()) / kMiB;
    state.counters["bitstream_MiB"] = static_cast<double>(decoded) / kMiB;
    state.counters["peak_above_text_MiB"] = extraMiB;
    state.counters["beyond_bitstream_MiB"] = extraMiB - static_cast<double>(decoded) / kMiB;
  }
}
BENCHMARK(BM_OpenPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OpenBitfile(benchmark::State& state) {
  const std::string& text = bitfileText();
  for (auto _ : state) benchmark::DoNotOptimize(openBitfile(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_OpenBitfile)->Unit(benchmark::kMillisecond);

void BM_ParseAndDecodeLimit(benchmark::State& state) {
  const std::string& text = bitfileText();
  for (auto _ : state) benchmark::DoNotOptimize(parseAndDecode(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseAndDecodeLimit)->Unit(benchmark::kMillisecond);

// Both in turn, so they share the machine's state; ratio = open / limit.
void BM_OpenToLimitRatio(benchmark::State& state) {
  const std::string& text = bitfileText();
  double open = 0;
  double limit = 0;
  for (auto _ : state) {
    open += secondsOf(openBitfile, text);
    limit += secondsOf(parseAndDecode, text);
  }
  state.counters["ratio"] = open / limit;
  state.counters["goal"] = 1.2;
}
BENCHMARK(BM_OpenToLimitRatio)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
