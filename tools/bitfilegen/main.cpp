// cvbitfilegen: writes generated bitfiles for tests, fuzzing and the demo.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "bitfileGenerator.h"
#include "commandLine.h"
#include "brokenBitfiles.h"

namespace {

// Every model of the default simulated boards, so the file opens on any of them.
constexpr const char* kDefaultTargetClasses = "PXIe-4521K;PXIe-4522K;PXIe-4525K;PXIe-4526K";

constexpr const char* kUsage =
    "usage: cvbitfilegen [--minimal] [--bitstream-bytes N] [--line-length N] [--target-class CLASSES]\n"
    "                    [--signature HEX32] [--broken KIND] -o FILE\n"
    "       cvbitfilegen --list-broken\n"
    "       cvbitfilegen --seeds DIR   (small valid and broken files, one per kind)\n"
    "       cvbitfilegen --help | --version\n"
    "The default target classes are those of the default simulated boards; the default signature\n"
    "is 0123456789ABCDEF0123456789ABCDEF.\n";
// Upper limits for the numeric options: 1 GiB of bitstream and 1048576 characters per line. Both
// options accept 0, which for the line length means one unbroken line.
constexpr uint64_t kMostBitstreamBytes = uint64_t{1} << 30;
constexpr uint64_t kMostLineLength = uint64_t{1} << 20;
constexpr size_t kSignatureDigits = 32;

// Accepts upper and lower case digits; a prefix such as 0x fails because x is no digit.
bool isSignature(const std::string& text) {
  return text.size() == kSignatureDigits && text.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
}

// Binary mode keeps line ends as generated on every platform. A failed open leaves the stream in a
// failed state, so the single check at the end covers it too.
bool writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing before the check flushes the buffer, so an error that shows up only then, such as a
  // full disk, is still reported.
  out.close();
  if (!out) std::fprintf(stderr, "cvbitfilegen: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

// The directory must exist already. After the first failure the && chains skip both generating and
// writing the remaining files.
bool writeSeeds(const std::string& dir) {
  cvbitfilegen::BitfileSpec minimal = cvbitfilegen::minimalSpec();
  minimal.bitstreamBytes = 16;
  cvbitfilegen::BitfileSpec complete = cvbitfilegen::completeSpec();
  complete.bitstreamBytes = 48;
  bool ok = writeFile(dir + "/valid-minimal.xml", cvbitfilegen::generateBitfile(minimal)) &&
            writeFile(dir + "/valid-complete.xml", cvbitfilegen::generateBitfile(complete));
  for (const cvbitfilegen::BrokenKind& kind : cvbitfilegen::brokenKinds()) {
    // The table's own maker nests 100000 deep, about 700000 characters of tags at 7 per level.
    // Depth 200 needs 1400 and keeps the seed small.
    if (std::strcmp(kind.name, "deep-nesting") == 0) {
      ok = ok && writeFile(dir + "/broken-deep-nesting.xml", cvbitfilegen::deeplyNestedBitfile(200));
      continue;
    }
    ok = ok && writeFile(dir + "/broken-" + kind.name + ".xml", kind.make());
  }
  return ok;
}

}  // namespace

// Options apply from left to right. Those that print or write seeds return at once, so later
// arguments are not even checked.
int parseAndWrite(int argc, char** argv) {
  cvbitfilegen::BitfileSpec spec = cvbitfilegen::completeSpec();
  spec.targetClass = kDefaultTargetClasses;
  std::string output;
  std::string broken;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool takesValue = arg == "--bitstream-bytes" || arg == "--line-length" || arg == "--broken" ||
                            arg == "-o" || arg == "--seeds" || arg == "--target-class" || arg == "--signature";
    // Guards each argv[++i] below; a new option that reads a value must be added to takesValue as
    // well.
    if (takesValue && i + 1 >= argc) throw cvtools::UsageError(arg + " needs a value");
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--version") {
      std::printf("cvbitfilegen %s\n", CV_VERSION);
      return 0;
    } else if (arg == "--minimal") {
      // Replacing the whole description would drop earlier options, so these three are carried
      // over and may stand before or after --minimal.
      const size_t bytes = spec.bitstreamBytes;
      const std::string targetClass = spec.targetClass, signature = spec.signature;
      spec = cvbitfilegen::minimalSpec();
      spec.bitstreamBytes = bytes;
      spec.targetClass = targetClass;
      spec.signature = signature;
    } else if (arg == "--bitstream-bytes") {
      spec.bitstreamBytes = cvtools::numberArgument(arg, argv[++i], 0, kMostBitstreamBytes);
    } else if (arg == "--line-length") {
      spec.base64LineLength = cvtools::numberArgument(arg, argv[++i], 0, kMostLineLength);
    } else if (arg == "--target-class") {
      spec.targetClass = argv[++i];
    } else if (arg == "--signature") {
      spec.signature = argv[++i];
      if (!isSignature(spec.signature))
        throw cvtools::UsageError("--signature takes 32 hexadecimal digits, not \"" + spec.signature + "\"");
    } else if (arg == "--broken") {
      broken = argv[++i];
    } else if (arg == "-o") {
      output = argv[++i];
    } else if (arg == "--list-broken") {
      for (const auto& kind : cvbitfilegen::brokenKinds()) std::printf("%-32s %d  %s\n", kind.name, kind.code, kind.what);
      return 0;
    } else if (arg == "--seeds") {
      return writeSeeds(argv[++i]) ? 0 : 1;
    } else {
      throw cvtools::UsageError("unknown argument " + arg);
    }
  }
  if (output.empty()) throw cvtools::UsageError("no output file (-o FILE)");
  std::string text;
  if (broken.empty()) {
    text = cvbitfilegen::generateBitfile(spec);
  } else if (const cvbitfilegen::BrokenKind* kind = cvbitfilegen::findBrokenKind(broken)) {
    // The maker builds its own description, so options that change spec do not affect a broken
    // file.
    text = kind->make();
  } else {
    throw cvtools::UsageError("no broken kind " + broken + " (see --list-broken)");
  }
  return writeFile(output, text) ? 0 : 1;
}

// Wrong usage arrives here as an exception, while a failed write comes back as exit code 1 with
// its message already printed.
int main(int argc, char** argv) {
  try {
    return parseAndWrite(argc, argv);
  } catch (const cvtools::UsageError& wrong) {
    std::fprintf(stderr, "cvbitfilegen: %s (see cvbitfilegen --help)\n", wrong.what());
    return cvtools::kUsageExitCode;
  }
}
