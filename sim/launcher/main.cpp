// cvsim run [--boards N | --config FILE] [--standins DIR] [--] COMMAND [ARG...]
// Runs a command in a sandbox with simulated boards: libcvsim preloaded and
// the stand-in libraries first on the loader's path.
#include <link.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "cvsim/sandbox.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: cvsim run [--boards N | --config FILE] [--standins DIR] [--] COMMAND [ARG...]\n");
  return 2;
}

void prepend(const char* variable, const std::string& entry, char separator) {
  const char* old = ::getenv(variable);
  std::string value = entry;
  if (old && *old) value += separator + std::string(old);
  ::setenv(variable, value.c_str(), 1);
}

// A sanitizer build of libcvsim needs its sanitizer runtime loaded before it;
// the launcher's own copy tells where that runtime is.
int addSanitizerRuntime(dl_phdr_info* info, size_t, void* found) {
  const std::string name = info->dlpi_name ? info->dlpi_name : "";
  // The runtime that insists on coming first; others come with libcvsim.
  for (const char* runtime : {"/libasan.so", "/libtsan.so"})
    if (name.find(runtime) != std::string::npos) *static_cast<std::string*>(found) = name;
  return 0;
}

std::string sanitizerRuntime() {
  std::string found;
  ::dl_iterate_phdr(addSanitizerRuntime, &found);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::string(argv[1]) != "run") return usage();
  cvsim::SandboxOptions options;
  std::string standins = cvsim::standinDirectory();
  int i = 2;
  try {
    for (; i < argc; ++i) {
      const std::string argument = argv[i];
      if (argument == "--") {
        ++i;
        break;
      }
      if (argument == "--boards" && i + 1 < argc) {
        options.boards = cvsim::defaultBoards(static_cast<unsigned>(std::stoul(argv[++i])));
      } else if (argument == "--config" && i + 1 < argc) {
        options.boards = cvsim::loadBoardConfig(argv[++i]);
      } else if (argument == "--standins" && i + 1 < argc) {
        standins = argv[++i];
      } else if (argument.rfind("--", 0) == 0) {
        return usage();
      } else {
        break;
      }
    }
    if (i >= argc) return usage();
    cvsim::enterSandbox(options);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "cvsim: %s\n", failure.what());
    return 2;
  }
  prepend("LD_PRELOAD", cvsim::simLibraryPath(), ':');
  if (const std::string runtime = sanitizerRuntime(); !runtime.empty()) prepend("LD_PRELOAD", runtime, ':');
  prepend("LD_LIBRARY_PATH", standins, ':');
  ::execvp(argv[i], argv + i);
  std::perror(argv[i]);
  return 127;
}
