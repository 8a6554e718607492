// main for test binaries that need simulated boards: the stand-in libraries on
// the loader's path, then the sandbox, before any thread or test exists.
#include <gtest/gtest.h>

#include <cstdio>
#include <exception>

#include "cvsim/gtestMain.h"
#include "cvsim/sandbox.h"

namespace cvsim {

__attribute__((weak)) SandboxOptions testSandboxOptions() { return SandboxOptions{}; }

}  // namespace cvsim

int main(int argc, char** argv) {
  cvsim::ensureStandinLibraryPath(argc, argv);
  try {
    cvsim::enterSandbox(cvsim::testSandboxOptions());
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "cannot enter the board sandbox: %s\n", failure.what());
    return 2;
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
