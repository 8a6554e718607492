// cvbitfilegen: writes generated bitfiles for tests, fuzzing and the demo.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "bitfileGenerator.h"
#include "brokenBitfiles.h"

namespace {

void usage() {
  std::fprintf(stderr,
               "usage: cvbitfilegen [--minimal] [--bitstream-bytes N] [--line-length N] [--broken KIND] -o FILE\n"
               "       cvbitfilegen --list-broken\n"
               "       cvbitfilegen --seeds DIR   (small valid and broken files, one per kind)\n");
}

bool writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  if (!out) std::fprintf(stderr, "cvbitfilegen: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

bool writeSeeds(const std::string& dir) {
  cvbitfilegen::BitfileSpec minimal = cvbitfilegen::minimalSpec();
  minimal.bitstreamBytes = 16;
  cvbitfilegen::BitfileSpec complete = cvbitfilegen::completeSpec();
  complete.bitstreamBytes = 48;
  bool ok = writeFile(dir + "/valid-minimal.xml", cvbitfilegen::generateBitfile(minimal)) &&
            writeFile(dir + "/valid-complete.xml", cvbitfilegen::generateBitfile(complete));
  for (const cvbitfilegen::BrokenKind& kind : cvbitfilegen::brokenKinds()) {
    if (std::strcmp(kind.name, "deep-nesting") == 0) {
      ok = ok && writeFile(dir + "/broken-deep-nesting.xml", cvbitfilegen::deeplyNestedBitfile(200));
      continue;
    }
    ok = ok && writeFile(dir + "/broken-" + kind.name + ".xml", kind.make());
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  cvbitfilegen::BitfileSpec spec = cvbitfilegen::completeSpec();
  std::string output;
  std::string broken;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--minimal") {
      const size_t bytes = spec.bitstreamBytes;
      spec = cvbitfilegen::minimalSpec();
      spec.bitstreamBytes = bytes;
    } else if (arg == "--bitstream-bytes" && hasValue) {
      spec.bitstreamBytes = std::strtoull(argv[++i], nullptr, 0);
    } else if (arg == "--line-length" && hasValue) {
      spec.base64LineLength = std::strtoull(argv[++i], nullptr, 0);
    } else if (arg == "--broken" && hasValue) {
      broken = argv[++i];
    } else if (arg == "-o" && hasValue) {
      output = argv[++i];
    } else if (arg == "--list-broken") {
      for (const auto& kind : cvbitfilegen::brokenKinds()) std::printf("%-32s %d  %s\n", kind.name, kind.code, kind.what);
      return 0;
    } else if (arg == "--seeds" && hasValue) {
      return writeSeeds(argv[++i]) ? 0 : 1;
    } else {
      usage();
      return 2;
    }
  }
  if (output.empty()) {
    usage();
    return 2;
  }
  std::string text;
  if (broken.empty()) {
    text = cvbitfilegen::generateBitfile(spec);
  } else if (const cvbitfilegen::BrokenKind* kind = cvbitfilegen::findBrokenKind(broken)) {
    text = kind->make();
  } else {
    std::fprintf(stderr, "cvbitfilegen: no broken kind %s (see --list-broken)\n", broken.c_str());
    return 2;
  }
  return writeFile(output, text) ? 0 : 1;
}
