// A program the launcher runs that changes the launcher's boards through the
// control API: prints the boards, removes board1, adds "added", rewrites
// board0's interface path, and prints what the sandbox then shows.
#include <sys/stat.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>

#include "cvsim/control.h"

namespace {

std::string names() {
  std::string text;
  for (const std::string& name : cvsim::boardNames()) text += (text.empty() ? "" : ",") + name;
  return text;
}

bool exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

std::string contentOf(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

int main() {
  try {
    std::printf("before=%s\n", names().c_str());
    cvsim::removeBoard("board1");
    cvsim::BoardConfig added = cvsim::defaultBoard(4);
    added.name = "added";
    cvsim::addBoard(added);
    cvsim::setInterfacePathText("board0", cvsim::Interface::product, "/dev/cv/elsewhere");
    std::printf("after=%s\n", names().c_str());
    std::printf("board1=%d added=%d\n", exists("/dev/cv/board1\\cvmalenoostrak_cvmalenoostra\\0"),
                exists("/dev/cv/added\\cvmalenoostrak_cvmalenoostra\\0"));
    std::printf("path=%s\n",
                contentOf("/proc/driver/cv/board0/deviceInterfaces/cvmalenoostrak_cvmalenoostra\\0/interfacePath")
                    .c_str());
  } catch (const std::exception& failure) {
    std::printf("failed: %s\n", failure.what());
    return 1;
  }
  return 0;
}
