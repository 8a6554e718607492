// The plugin tests start with three default boards.
#include "cvsim/gtestMain.h"

namespace cvsim {

SandboxOptions testSandboxOptions() {
  SandboxOptions options;
  options.boards = defaultBoards(3);
  return options;
}

}  // namespace cvsim
