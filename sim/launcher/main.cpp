// cvsim run [--boards N | --config FILE] [--standins DIR] [--] COMMAND [ARG...]
// Runs a command in a sandbox with simulated boards: libcvsim preloaded and
// the stand-in libraries first on the loader's path.
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "commandLine.h"
#include "cvsim/sandbox.h"

namespace {

constexpr const char* kUsage =
    "usage: cvsim run [--boards N | --config FILE] [--standins DIR] [--] COMMAND [ARG...]\n"
    "       cvsim --help | --version\n"
    "Runs COMMAND in a sandbox with simulated boards: N default boards (0 to 64, default 2) or\n"
    "those of FILE, and the stand-in libraries of DIR (default: those beside libcvsim) first on\n"
    "the loader's path.\n";
constexpr uint64_t kMostBoards = 64;

int usage(const std::string& wrong) {
  std::fprintf(stderr, "cvsim: %s (see cvsim --help)\n", wrong.c_str());
  return cvtools::kUsageExitCode;
}

// An empty old value counts as unset. Joining it would leave a trailing separator, and the loader
// reads an empty LD_LIBRARY_PATH entry as the current directory.
void prepend(const char* variable, const std::string& entry, char separator) {
  const char* old = ::getenv(variable);
  std::string value = entry;
  if (old && *old) value += separator + std::string(old);
  ::setenv(variable, value.c_str(), 1);
}

// A sanitizer build of libcvsim needs its sanitizer runtime loaded before it;
// the launcher's own copy tells where that runtime is.
int addSanitizerRuntime(dl_phdr_info* info, size_t, void* found) {
  // The main program is usually reported with an empty name, which matches neither runtime.
  const std::string name = info->dlpi_name ? info->dlpi_name : "";
  // The runtime that insists on coming first; others come with libcvsim.
  for (const char* runtime : {"/libasan.so", "/libtsan.so"})
    if (name.find(runtime) != std::string::npos) *static_cast<std::string*>(found) = name;
  // Zero lets dl_iterate_phdr go on to the next object; any other value would end the walk.
  return 0;
}

std::string sanitizerRuntime() {
  std::string found;
  ::dl_iterate_phdr(addSanitizerRuntime, &found);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && std::string(argv[1]) == "--version") {
    std::printf("cvsim %s\n", CV_VERSION);
    return 0;
  }
  if (argc < 2) return usage("no command");
  if (std::string(argv[1]) != "run") return usage(std::string("unknown command ") + argv[1]);
  cvsim::SandboxOptions options;
  std::string standins = cvsim::standinDirectory();
  int i = 2;
  try {
    // Leaves i at the command's index. For "cvsim run --boards 4 -- ls -l", i goes from 2 to 3 for
    // the value, 4 is the "--", and the loop ends with i at 5, on "ls". Options after the command
    // belong to the command.
    for (; i < argc; ++i) {
      const std::string argument = argv[i];
      if (argument == "--") {
        ++i;
        break;
      }
      // Checked before any branch advances i, so argv[++i] below stays within the arguments.
      const bool hasValue = i + 1 < argc;
      if ((argument == "--boards" || argument == "--config" || argument == "--standins") && !hasValue)
        return usage(argument + " needs a value");
      if (argument == "--boards") {
        const uint64_t boards = cvtools::numberArgument("--boards", argv[++i], 0, kMostBoards);
        options.boards = cvsim::defaultBoards(static_cast<unsigned>(boards));
      } else if (argument == "--config") {
        options.boards = cvsim::loadBoardConfig(argv[++i]);
      } else if (argument == "--standins") {
        standins = argv[++i];
        // Looked up before enterSandbox, so the directory is checked in the file tree the caller
        // sees.
        struct stat info {};
        if (::stat(standins.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
          return usage("--standins: no directory " + standins);
      } else if (argument.rfind("--", 0) == 0) {
        return usage("unknown option " + argument);
      } else {
        // The first argument without a leading "--" starts the command; this includes one with a
        // single dash, such as "-x".
        break;
      }
    }
    if (i >= argc) return usage("run: no command to run");
    // Comes after all parsing, so a usage mistake ends the launcher before any namespace is made.
    // The command inherits the sandbox because exec keeps the process's namespaces.
    cvsim::enterSandbox(options);
  } catch (const cvtools::UsageError& wrong) {
    return usage(wrong.what());
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "cvsim: %s\n", failure.what());
    return 2;
  }
  // Set only now because the loader reads these variables at program start: they affect the
  // command, not the running launcher. Each prepend goes to the front, so the sanitizer runtime,
  // added second, ends up ahead of libcvsim.
  prepend("LD_PRELOAD", cvsim::simLibraryPath(), ':');
  if (const std::string runtime = sanitizerRuntime(); !runtime.empty()) prepend("LD_PRELOAD", runtime, ':');
  prepend("LD_LIBRARY_PATH", standins, ':');
  ::execvp(argv[i], argv + i);
  // Reached only when execvp failed, since success replaces this process. 127 is the status shells
  // give for a command that was not found.
  std::perror(argv[i]);
  return 127;
}
