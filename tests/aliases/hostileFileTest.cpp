// Whatever lies in the configuration file's place, the alias services start,
// answer what they can, report the file's failure on a change and leave the
// file as it is. Each case runs in a child process (a hang is cut off there);
// the table of outcomes is printed.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "aliases/aliasTestSupport.h"
#include "aliases/childProcesses.h"

namespace {

using aliastest::AliasWorld;

const std::string kPath = aliastest::kConfigurationPath;
// Built from kPath, so it has to stay below it: the two are initialized in the order they appear
// here.
const std::string kDirectory = kPath.substr(0, kPath.rfind('/'));
const std::string kOutside = "/tmp/hostile-target";

struct Outcome {
  std::string alias;
  int32_t setCode = 0;
};

// The table fills this by position, so the order of the fields is part of its format. Those with
// defaults come last and may be left out.
struct HostileCase {
  const char* name;
  // Makes what lies in the file's place (run by the test, as root).
  std::function<void()> plant;
  std::string newAlias;
  // Board 0's alias at start-up, and the code of setting newAlias.
  std::string expectedAlias;
  int32_t expectedCode;
  // Whether the file (and what a link names) is as planted afterwards.
  bool kept;
  // Run in the child before the services start (user, limits).
  std::function<void()> restrictChild = [] {};
  // Run by the test process after the checks, to undo what `plant` did beyond creating the file.
  std::function<void()> cleanup = [] {};
};

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The mode is set with chmod because the umask would cut it at creation: under 022, 0666 would
// become 0644.
void writeText(const std::string& path, const std::string& text, mode_t mode = 0644) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  chmod(path.c_str(), mode);
}

// What lies at `path`, as the table shows it.
std::string describe(const std::string& path) {
  struct stat info {};
  // lstat looks at a link itself, so a dangling or looping one can be described too.
  if (lstat(path.c_str(), &info) != 0) return "absent";
  if (S_ISLNK(info.st_mode)) {
    char target[256] = {};
    // readlink adds no terminator, so the string is built from the length it returns.
    const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
    return "link to " + std::string(target, length > 0 ? static_cast<size_t>(length) : 0);
  }
  // Special files have to be sorted out before readAll: opening a fifo that has no writer would
  // block.
  if (S_ISFIFO(info.st_mode)) return "fifo";
  if (S_ISDIR(info.st_mode)) return "directory";
  if (S_ISSOCK(info.st_mode)) return "socket";
  if (info.st_size > 1 << 20) return "file of " + std::to_string(info.st_size) + " bytes";
  return "file: " + readAll(path);
}

// Shortens for the table: at most 90 characters are looked at, tabs and line breaks are dropped,
// and a result over 50 is cut and marked with dots.
std::string oneLine(const std::string& text) {
  std::string line;
  for (const char c : text.substr(0, 90)) {
    if (c != '\t' && c != '\n') line += c;
  }
  return line.size() > 50 ? line.substr(0, 50) + "..." : line;
}

// Compared before and after a case, this shows temporary files left behind. A directory that
// cannot be opened gives an empty set.
std::set<std::string> directoryNames() {
  std::set<std::string> names;
  if (DIR* directory = opendir(kDirectory.c_str())) {
    while (const dirent* entry = readdir(directory)) {
      names.insert(entry->d_name);
    }
    closedir(directory);
  }
  names.erase(".");
  names.erase("..");
  return names;
}

// The file as a settled pass leaves it, board 0 with the alias "Stored".
const std::string& settledText() {
  // Made once by running the services, then reused. The first call removes whatever lies in the
  // file's place, so it has to happen before a case is planted. The inner block ends the services
  // before the file is read.
  static const std::string text = [] {
    aliastest::resetConfiguration();
    {
      AliasWorld world;
      world.manager().setAlias(world.board(0), "Stored", 0, nullptr);
    }
    return aliastest::readConfiguration();
  }();
  return text;
}

std::string withStoredAlias(const std::string& alias) {
  std::string text = settledText();
  // The 8 covers "Stored" with its two quotes. The alias goes in verbatim, so it must not contain
  // characters that JSON escapes.
  text.replace(text.find("\"Stored\""), 8, "\"" + alias + "\"");
  return text;
}

void plantText(const std::string& text) { writeText(kPath, text); }

void asUnprivilegedUser() {
  // The group goes first, because without root's user id it could no longer be changed. Setting
  // the saved ids as well rules out a way back. A failure shows up as exit status 97.
  if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(97);
}

// Lowers the hard limit too and restores nothing, so it belongs in a child process. Ignoring
// SIGXFSZ turns an oversized write into an error the services can report.
void limitFileSize(rlim_t size) {
  signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{size, size};
  setrlimit(RLIMIT_FSIZE, &limit);
}

// One page: the settled file fits, a much longer one does not.
void mountSmallFilesystem() {
  ASSERT_EQ(mount("hostile", kDirectory.c_str(), "tmpfs", 0, "size=4k,mode=0755"), 0);
}
// MNT_DETACH takes the mount away even if something still uses it, and the real directory appears
// again.
void unmountSmallFilesystem() { umount2(kDirectory.c_str(), MNT_DETACH); }

void plantSocket() {
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Copies at most one byte less than the field holds; the zeroed address thus keeps its
  // terminator.
  kPath.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Closing the listener leaves the socket's node in the directory, which is what the case needs.
  close(listener);
}

void plantHuge() {
  plantText(settledText());
  // Extends the settled text with zero bytes to 17 << 20 = 17825792 bytes without writing them.
  ASSERT_EQ(truncate(kPath.c_str(), 17 << 20), 0);
}

// Runs one case in a forked child and brings the outcome back through a pipe as the code, a space
// and the alias, such as "0 Stored". Splitting at the first space leaves spaces in the alias
// intact.
Outcome runInChild(const HostileCase& hostile) {
  int channel[2];
  if (pipe(channel) != 0) return {"<no pipe>", 1};
  const auto body = [&] {
    close(channel[0]);
    // Applied before the services are built, so that their start-up already runs under the
    // restriction.
    hostile.restrictChild();
    AliasWorld world;
    Outcome outcome;
    outcome.alias = world.manager().getAlias(world.board(0));
    outcome.setCode = aliastest::codeOf(
        [&] { world.manager().setAlias(world.board(0), hostile.newAlias, 0, nullptr); });
    const std::string report = std::to_string(outcome.setCode) + " " + outcome.alias;
    return write(channel[1], report.data(), report.size()) == static_cast<ssize_t>(report.size()) ? 0 : 98;
  };
  // The child has ended before the pipe is read, so the report must fit into the pipe's buffer;
  // the longest alias expected here has 3000 characters.
  const std::vector<int> results = aliastest::runChildren({body});
  // While the parent held its own write end open, the read loop would never see the end of the
  // data.
  close(channel[1]);
  std::string report;
  char chunk[512];
  for (ssize_t count; (count = read(channel[0], chunk, sizeof chunk)) > 0;) report.append(chunk, count);
  close(channel[0]);
  // Code 1 occurs nowhere in the table, so a child that crashed, hung or threw fails its case.
  if (results[0] != 0) return {"<child ended with " + std::to_string(results[0]) + ">", 1};
  const size_t space = report.find(' ');
  return {report.substr(space + 1), std::stoi(report.substr(0, space))};
}

void plantLink(const std::string& target) { symlink(target.c_str(), kPath.c_str()); }

// Everyone may write the file itself, while the directory still belongs to root: an unprivileged
// child can change the text but cannot put a new file beside it.
void plantSettledAsWritableForAll() { writeText(kPath, settledText(), 0666); }

// The expected codes fall into groups: -52006 when the place holds no regular file or the user may
// not write it, -52005 for text that is not valid JSON, -52004 for JSON of the wrong shape, and
// -52012 when the new text cannot be stored or the file is huge. An empty file counts as a fresh
// start and is simply filled.
std::vector<HostileCase> hostileCases() {
  const std::string longAlias(3000, 'L');
  const std::string settled = settledText();
  // Copies the content into the returned function, which runs after the locals of hostileCases are
  // gone.
  const auto text = [](std::string content) { return [content] { plantText(content); }; };
  // In sizeLimitBelowOldText the old text is 2994 bytes longer than the settled one (3000 - 6) and
  // the new one 1494 longer, while the limit allows 1400. The write is refused although it would
  // shrink the file, and the old text must survive.
  return {
      {"validSymlink", [] { writeText(kOutside, settledText()); plantLink(kOutside); }, "Hostile", "", -52006, true},
      {"danglingSymlink", [] { plantLink(kOutside); }, "Hostile", "", -52006, true},
      {"symlinkLoop", [] { plantLink(kPath); }, "Hostile", "", -52006, true},
      {"symlinkToDevZero", [] { plantLink("/dev/zero"); }, "Hostile", "", -52006, true},
      {"fifo", [] { mkfifo(kPath.c_str(), 0666); }, "Hostile", "", -52006, true},
      {"directory", [] { mkdir(kPath.c_str(), 0755); }, "Hostile", "", -52006, true},
      {"socket", plantSocket, "Hostile", "", -52006, true},
      {"empty", text(""), "Hostile", "", 0, false},
      {"truncated", text(settled.substr(0, settled.size() / 2)), "Hostile", "", -52005, true},
      {"nulBytes", text(settled + std::string(1, '\0') + "x"), "Hostile", "", -52005, true},
      {"trailingGarbage", text(settled + "\n}"), "Hostile", "", -52005, true},
      // The mark carries nothing: the file is read, and a rewrite leaves the mark out.
      {"byteOrderMark", text("\xEF\xBB\xBF" + settled), "Hostile", "Stored", 0, false},
      {"deepNesting", text(std::string(100000, '[')), "Hostile", "", -52005, true},
      {"nullDocument", text("null\n"), "Hostile", "", -52004, true},
      {"devicesOfWrongType", text(R"({"version":1,"devices":[]})"), "Hostile", "", -52004, true},
      {"versionOfWrongType", text(R"({"version":"1","devices":{}})"), "Hostile", "", -52004, true},
      {"huge", plantHuge, "Hostile", "", -52012, true},
      {"fullFilesystemLongerText", [=] { mountSmallFilesystem(); plantText(settled); }, std::string(5000, 'G'),
       "Stored", -52012, true, [] {}, unmountSmallFilesystem},
      {"fullFilesystemShorterText", [=] { mountSmallFilesystem(); plantText(withStoredAlias(longAlias)); }, "Hostile",
       longAlias, 0, false, [] {}, unmountSmallFilesystem},
      {"sizeLimitBelowLongerText", text(settled), std::string(200, 'G'), "Stored", -52012, true,
       [=] { limitFileSize(settled.size() + 10); }},
      {"sizeLimitBelowOldText", text(withStoredAlias(longAlias)), std::string(1500, 'G'), longAlias, -52012, true,
       [=] { limitFileSize(settled.size() + 1400); }},
      {"readOnlyForTheUser", text(settled), "Hostile", "Stored", -52006, true, asUnprivilegedUser},
      {"writableFileInRootsDirectory", plantSettledAsWritableForAll, "Hostile", "Stored", 0, false,
       asUnprivilegedUser},
      {"staleCopyInRootsDirectory",
       [] {
         plantSettledAsWritableForAll();
         // A copy with another alias that everyone may write. The services must answer "Stored"
         // from the file itself, not "Old", and leave the copy alone.
         writeText(kPath + ".recovery", withStoredAlias("Old"), 0666);
       },
       "Hostile", "Stored", 0, false, asUnprivilegedUser},
  };
}

TEST(HostileFiles, CostTheAliasesOnlyAndStayAsTheyAre) {
  // Fills the cached text before the first case is planted; the children inherit it through fork.
  settledText();
  std::printf("%-30s | %-40s | %s\n", "case", "outcome", "file afterwards");
  for (const HostileCase& hostile : hostileCases()) {
    aliastest::resetConfiguration();
    unlink(kOutside.c_str());
    hostile.plant();
    // The state is recorded after planting, so the comparisons below show just what the child
    // changed.
    const std::string before = describe(kPath), outsideBefore = describe(kOutside);
    const std::string copyBefore = describe(kPath + ".recovery");
    const std::set<std::string> namesBefore = directoryNames();
    const Outcome outcome = runInChild(hostile);
    const std::string after = describe(kPath);
    // Some aliases have 3000 characters, so the table shows the first 12.
    std::printf("%-30s | %-40s | %s\n", hostile.name,
                ("alias \"" + outcome.alias.substr(0, 12) + "\", set " + std::to_string(outcome.setCode)).c_str(),
                after == before ? "as it was" : oneLine(after).c_str());
    EXPECT_EQ(outcome.alias, hostile.expectedAlias) << hostile.name;
    EXPECT_EQ(outcome.setCode, hostile.expectedCode) << hostile.name;
    EXPECT_EQ(after == before, hostile.kept) << hostile.name << ": " << after.substr(0, 200);
    // Checked in every case, but telling for the links: a write that followed one would change the
    // file it names.
    EXPECT_EQ(describe(kOutside), outsideBefore) << hostile.name;
    EXPECT_EQ(describe(kPath + ".recovery"), copyBefore) << hostile.name;
    if (!hostile.kept) {
      // A file that was allowed to change must hold the new alias, not merely differ.
      EXPECT_NE(after.find(hostile.newAlias), std::string::npos) << hostile.name;
    }
    std::set<std::string> namesAfter = directoryNames();
    if (hostile.kept || before != "absent") {
      EXPECT_EQ(namesAfter, namesBefore) << hostile.name;
    }
    // Comes before the removal: while the small filesystem is mounted, unlink would act on it
    // rather than on the directory beneath.
    hostile.cleanup();
    unlink(kPath.c_str());
    // unlink does not remove a directory and rmdir removes nothing else, so together they clear
    // either kind; the call that does not apply just fails.
    rmdir(kPath.c_str());
  }
  unlink(kOutside.c_str());
  aliastest::resetConfiguration();
}

}  // namespace
