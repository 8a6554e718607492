/*
 * Runs whole configuration passes over real files in a scratch directory and checks the file text,
 * the number of writes and the error codes. Constructing a Configuration performs the pass: it
 * reads the file, merges the present boards and writes if needed, and later edits through getData
 * reach the file with commit. The rule behind many of the tests is that a pass settles the file,
 * so that the next pass with the same boards writes nothing. Tests that need starting content
 * write it before they call open.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "cvjsonconfig/configTestSupport.h"
#include "cvjsonconfig/configuration.h"
#include "cvjsonconfig/lockableFile.h"
#include "cvjsonlh/cJSONUtils.h"

namespace {

using cvjsonconfig::Configuration;
using cvjsonconfig::LockableFile;
using cvtest::codeOf;
using cvtest::readFile;
using cvtest::writeFile;

// The exact text that a pass writes for two boards with empty aliases, tabs and line breaks
// included, since the tests compare whole files with it.
const char* const kTwoBoards =
    "{\n\t\"version\":\t1,\n\t\"oldest_compatible_version\":\t1,\n\t\"devices\":\t{\n"
    "\t\t\"Model=A\":\t{\n\t\t\t\"alias\":\t\"\"\n\t\t},\n"
    "\t\t\"Model=B\":\t{\n\t\t\t\"alias\":\t\"\"\n\t\t}\n\t}\n}";

std::string aliasOf(Configuration& pass, const char* token) {
  const cJSON* alias = cJSON_GetObjectItem(
      pass.getData().getEntry(token).getObject(cvjsonconfig::kPersistentObject), "alias");
  return cJSONUtils::isString(alias) ? alias->valuestring : "<none>";
}

class ConfigurationPass : public testing::Test {
 protected:
  // One pass over the file with the given present boards; answers how many writes it made.
  int runPass(std::vector<std::string> present = {}) {
    // The iterator can be walked only once, so each pass gets its own. The LockableFile, by
    // contrast, is reused between passes, as in a long-running process.
    cvtest::TokenListIterator boards(std::move(present));
    cvtest::CountingObserver observer;
    Configuration pass(file.get(), &boards, &provider, &observer);
    return observer.writes;
  }
  // Kept apart from the fixture's setup so that a test can put content at the path first. With
  // true, a missing file is created.
  void open() { file = std::make_unique<LockableFile>(path, true); }

  // The order of these members matters: path is built from directory, and file is destroyed before
  // the directory is removed.
  cvtest::ScratchDirectory directory;
  std::string path = directory / "cvmalenoostra.config";
  cvtest::EmptyAliasProvider provider;
  std::unique_ptr<LockableFile> file;
};

// Opening creates an empty file, and the first pass turns it into the default document plus both
// boards. The mode check expects exactly 0666, which a usual umask would have reduced.
TEST_F(ConfigurationPass, AnEmptyFileBecomesTheDefaultDocumentWithThePresentBoards) {
  open();
  EXPECT_EQ(readFile(path), "");
  EXPECT_EQ(runPass({"Model=A", "Model=B"}), 1);
  EXPECT_EQ(readFile(path), kTwoBoards);
  EXPECT_EQ(runPass({"Model=A", "Model=B"}), 0);
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0666u);
}

// An empty file is not yet a settled one, so even without boards the default document is written,
// and only once.
TEST_F(ConfigurationPass, AnEmptyFileWithoutBoardsIsWrittenOnce) {
  open();
  EXPECT_EQ(runPass(), 1);
  EXPECT_EQ(readFile(path), "{\n\t\"version\":\t1,\n\t\"oldest_compatible_version\":\t1,\n\t\"devices\":\t{\n\t}\n}");
  EXPECT_EQ(runPass(), 0);
}

// The file holds A, B and the present boards are A, C. B is absent and keeps its entry in front; A
// and the new C follow, giving B, A, C.
TEST_F(ConfigurationPass, AbsentBoardsStayAndPresentOnesMoveBehindThem) {
  writeFile(path, kTwoBoards);
  open();
  EXPECT_EQ(runPass({"Model=A", "Model=C"}), 1);
  EXPECT_EQ(readFile(path),
            "{\n\t\"version\":\t1,\n\t\"oldest_compatible_version\":\t1,\n\t\"devices\":\t{\n"
            "\t\t\"Model=B\":\t{\n\t\t\t\"alias\":\t\"\"\n\t\t},\n"
            "\t\t\"Model=A\":\t{\n\t\t\t\"alias\":\t\"\"\n\t\t},\n"
            "\t\t\"Model=C\":\t{\n\t\t\t\"alias\":\t\"\"\n\t\t}\n\t}\n}");
  EXPECT_EQ(runPass({"Model=A", "Model=C"}), 0);
}

// A different order alone is no reason to write, although a pass that does write moves the present
// boards to the end.
TEST_F(ConfigurationPass, AnotherOrderOfTheSameBoardsWritesNothing) {
  writeFile(path, kTwoBoards);
  open();
  // Processes that enumerate in other orders must not rewrite after each other.
  EXPECT_EQ(runPass({"Model=B", "Model=A"}), 0);
  EXPECT_EQ(runPass({"Model=A"}), 0);
  EXPECT_EQ(runPass({"Model=B"}), 0);
  EXPECT_EQ(readFile(path), kTwoBoards);
}

// The content to start from and the number of writes, 0 or 1, that the first pass may make; the
// second pass must always make none.
struct RewriteCase {
  const char* name;
  const char* content;
  int firstPassWrites;
};

class FileRewrite : public ConfigurationPass, public testing::WithParamInterface<RewriteCase> {};

// The search for "note" matters for the extraMember case: a member that the format does not know
// is gone after the rewrite.
TEST_P(FileRewrite, ConvergesAfterAtMostOneWrite) {
  writeFile(path, GetParam().content);
  open();
  EXPECT_EQ(runPass(), GetParam().firstPassWrites);
  EXPECT_EQ(runPass(), 0);
  EXPECT_EQ(readFile(path).find("note"), std::string::npos);
}

// Layout alone causes no write, nor does a member named twice inside an entry. The misspelt case
// "Version" is still found by the lookup, which ignores case, but it differs from the exact name
// and is rewritten once.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileRewrite,
    testing::Values(RewriteCase{"newerAcceptedVersion", R"({"version":2,"oldest_compatible_version":1,"devices":{}})", 1},
                    RewriteCase{"extraMember", R"({"version":1,"note":"x","devices":{}})", 1},
                    RewriteCase{"otherLayout", R"({"version":1,"oldest_compatible_version":1,"devices":{}})", 0},
                    RewriteCase{"memberNamedTwice",
                                R"({"version":1,"oldest_compatible_version":1,"devices":{"Model=A":{"x":1,"x":2}}})", 0},
                    RewriteCase{"caseOfAMember", R"({"Version":1,"oldest_compatible_version":1,"devices":{}})", 1},
                    RewriteCase{"alreadyPrinted",
                                "{\n\t\"version\":\t1,\n\t\"oldest_compatible_version\":\t1,\n\t\"devices\":\t{\n\t}\n}", 0}),
    [](const testing::TestParamInfo<RewriteCase>& info) { return std::string(info.param.name); });

// The content to start from and the code that the pass must throw for it.
struct BadFileCase {
  const char* name;
  const char* content;
  int32_t code;
};

class BadFile : public ConfigurationPass, public testing::WithParamInterface<BadFileCase> {};

// Comparing the whole text shows that a refused file is not replaced by a default document, which
// would lose the stored boards.
TEST_P(BadFile, FailsWithItsCodeAndLeavesTheFileAlone) {
  writeFile(path, GetParam().content);
  open();
  EXPECT_EQ(codeOf([&] { runPass({"Model=A"}); }), GetParam().code);
  EXPECT_EQ(readFile(path), GetParam().content);
  // The failed pass unlocked the file.
  EXPECT_EQ(codeOf([&] { runPass({"Model=A"}); }), GetParam().code);
}

// White space is a parse error, unlike a file of zero length, which becomes the default document.
// A missing "devices" gives -52006, while one of the wrong type gives -52004.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadFile,
    testing::Values(BadFileCase{"whiteSpace", " \n", -52005}, BadFileCase{"notJson", "{\"version\":", -52005},
                    BadFileCase{"tooOld", R"({"version":0,"devices":{}})", -1074097794},
                    BadFileCase{"tooNew", R"({"version":3,"oldest_compatible_version":2,"devices":{}})", -1074097795},
                    BadFileCase{"noDevices", R"({"version":1})", -52006},
                    BadFileCase{"devicesNotAnObject", R"({"version":1,"devices":[]})", -52004},
                    BadFileCase{"rootNotAnObject", "[1]", -52004}),
    [](const testing::TestParamInfo<BadFileCase>& info) { return std::string(info.param.name); });

TEST_F(ConfigurationPass, CaseTwinsKeepTheirOwnSettingsAndSettle) {
  writeFile(path, R"({"version":1,"devices":{"Model=A":{"alias":"upper"},"model=a":{"alias":"lower"}}})");
  open();
  // The stored text has no "oldest_compatible_version", which the written document does have, so
  // the first pass writes even though both twins are already stored.
  EXPECT_EQ(runPass({"model=a"}), 1);
  {
    cvtest::TokenListIterator boards({"model=a"});
    Configuration pass(file.get(), &boards, &provider, nullptr);
    // Each twin must show its own alias; a lookup that ignores case would return the first match,
    // "upper", for both.
    EXPECT_EQ(aliasOf(pass, "Model=A"), "upper");
    EXPECT_EQ(aliasOf(pass, "model=a"), "lower");
  }
  EXPECT_EQ(runPass({"model=a"}), 0);
  EXPECT_EQ(runPass({"model=a", "Model=A"}), 0);
  EXPECT_EQ(runPass({"Model=A"}), 0);
}

// Of two members with the same exact name the first one wins, and the rewrite drops the second
// from the file.
TEST_F(ConfigurationPass, ADuplicateTokenKeepsItsFirstMember) {
  writeFile(path, R"({"version":1,"devices":{"Model=A":{"alias":"first"},"Model=A":{"alias":"second"}}})");
  open();
  EXPECT_EQ(runPass({"Model=A"}), 1);
  cvtest::TokenListIterator boards({});
  Configuration pass(file.get(), &boards, &provider, nullptr);
  EXPECT_EQ(aliasOf(pass, "Model=A"), "first");
  EXPECT_EQ(readFile(path).find("second"), std::string::npos);
}

// Model=A is present, so its number 5 gives way to an object with an empty alias. Model=B is
// absent, and its 7 is carried over as it stands.
TEST_F(ConfigurationPass, APresentBoardWithAnEntryThatIsNoObjectGetsAFreshOne) {
  writeFile(path, R"({"version":1,"devices":{"Model=A":5,"Model=B":7}})");
  open();
  runPass({"Model=A"});
  cvtest::TokenListIterator boards({});
  Configuration pass(file.get(), &boards, &provider, nullptr);
  EXPECT_EQ(aliasOf(pass, "Model=A"), "");
  EXPECT_NE(readFile(path).find("\"Model=B\":\t7"), std::string::npos);
}

// Removing the only board makes the new text shorter than the old one. Without cutting the file to
// the new length, the end of the old text would remain behind the closing brace.
TEST_F(ConfigurationPass, AShorterTextLeavesNoTail) {
  writeFile(path, R"({"version":1,"devices":{"Model=A":{"alias":"a-rather-long-alias-text-to-be-dropped"}}})");
  open();
  {
    cvtest::TokenListIterator boards({});
    Configuration pass(file.get(), &boards, &provider, nullptr);
    cvjsonconfig::ConfigurationData& data = pass.getData();
    data.removeEntry("Model=A");
    pass.commit();
  }
  EXPECT_EQ(readFile(path), "{\n\t\"version\":\t1,\n\t\"oldest_compatible_version\":\t1,\n\t\"devices\":\t{\n\t}\n}");
}

// A copy that an older version of this software left beside the file.
TEST_F(ConfigurationPass, AStaleCopyBesideTheFileIsNeitherReadNorTouched) {
  // The copy is cut off in the middle of a name, so a pass that read it would fail to parse it.
  writeFile(path + ".recovery", "{\n\t\"vers");
  writeFile(path, kTwoBoards);
  open();
  EXPECT_EQ(runPass({"Model=A", "Model=B"}), 0);
  EXPECT_EQ(runPass({"Model=C"}), 1);
  EXPECT_EQ(readFile(path + ".recovery"), "{\n\t\"vers");
}

// Another program renamed a new file over the path, or removed the file: the
// next pass reads and writes the file that the path names.
TEST_F(ConfigurationPass, AReplacedOrRemovedFileIsOpenedAgain) {
  writeFile(path, kTwoBoards);
  open();
  EXPECT_EQ(runPass({"Model=A", "Model=B"}), 0);
  writeFile(directory / "replacement", R"({"version":1,"devices":{"Model=A":{"alias":"Renamed"}}})");
  // After the rename the path names a different file from the one that the first pass used through
  // the same LockableFile.
  ASSERT_EQ(rename((directory / "replacement").c_str(), path.c_str()), 0);
  {
    cvtest::TokenListIterator boards({});
    Configuration pass(file.get(), &boards, &provider, nullptr);
    EXPECT_EQ(aliasOf(pass, "Model=A"), "Renamed");
    cJSON* persistent = pass.getData().getEntry("Model=A").getObject(cvjsonconfig::kPersistentObject);
    // The replacement is owned by the object afterwards. The edit changes only memory until commit
    // writes it.
    cJSON_ReplaceItemInObject(persistent, "alias", cJSON_CreateString("Written"));
    pass.commit();
  }
  // readFile opens the path afresh, so a commit that went to the replaced file would not be seen
  // here.
  EXPECT_NE(readFile(path).find("Written"), std::string::npos);
  ASSERT_EQ(unlink(path.c_str()), 0);
  // The file is gone, but it was opened with creation allowed, so the pass makes a new one and
  // writes it once.
  EXPECT_EQ(runPass({"Model=C"}), 1);
  EXPECT_NE(readFile(path).find("Model=C"), std::string::npos);
}

// A child process makes a commit fail halfway by limiting the file size, then runs another pass
// over the same LockableFile. The parent afterwards reads the file through a new one. Both must
// still find the aliases from before the failed commit.
TEST_F(ConfigurationPass, AWriteBeyondTheFileSizeLimitKeepsEveryAlias) {
  writeFile(path, R"({"version":1,"devices":{"Model=A":{"alias":"Rack1"},"Model=B":{"alias":"Rack2"}}})");
  open();
  // Brings the file into its settled form first, so that committedSize is the length of the
  // settled text and the child's first pass has nothing to write.
  runPass();
  const off_t committedSize = static_cast<off_t>(readFile(path).size());
  // The size limit and the ignored signal apply to a whole process, so they are set in a child and
  // never affect the other tests.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The default action of SIGXFSZ ends the process. When it is ignored, the write returns an
    // error that the code under test can report.
    signal(SIGXFSZ, SIG_IGN);
    rlimit original{};
    getrlimit(RLIMIT_FSIZE, &original);
    // Leaves 40 bytes of room, while replacing "Rack1" by 500 characters needs 495 more. The hard
    // limit stays as it was, so the soft limit can be raised again later.
    const rlimit limit{static_cast<rlim_t>(committedSize + 40), original.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
    int32_t code = 0;
    try {
      cvtest::TokenListIterator boards({});
      Configuration pass(file.get(), &boards, &provider, nullptr);
      cJSON* persistent = pass.getData().getEntry("Model=A").getObject(cvjsonconfig::kPersistentObject);
      cJSON_ReplaceItemInObject(persistent, "alias", cJSON_CreateString(std::string(500, 'x').c_str()));
      pass.commit();
    } catch (const cverr::ExceptionBase& failure) {
      code = failure.code();
    }
    // _exit leaves at once without destructors, so the child does not remove the scratch directory
    // that the parent still reads.
    if (code != -52012) _exit(1);
    // The same process goes on over the same stream: nothing of the failed
    // write may reach the file later.
    setrlimit(RLIMIT_FSIZE, &original);
    try {
      cvtest::TokenListIterator boards({});
      Configuration pass(file.get(), &boards, &provider, nullptr);
      if (aliasOf(pass, "Model=A") != "Rack1") _exit(2);
    } catch (...) {
      _exit(3);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child ended by a signal has no exit status, so this is checked before the status is read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the write did not fail with -52012, 2 and 3: the next pass lost the alias";
  // A new LockableFile shows what is really in the file, independent of anything the earlier
  // object holds.
  LockableFile reopened(path, false);
  cvtest::TokenListIterator boards({});
  Configuration pass(&reopened, &boards, &provider, nullptr);
  EXPECT_EQ(aliasOf(pass, "Model=A"), "Rack1");
  EXPECT_EQ(aliasOf(pass, "Model=B"), "Rack2");
}

// With creation allowed the parent directory is still missing, and with creation off the file
// itself is; both end in -52006. The report must name the failure and carry the path as usage
// data.
TEST(ConfigurationFile, AMissingDirectoryFailsAfterTheCreationAttempts) {
  cvtest::ScratchDirectory directory;
  const std::string report = cvtest::reportOf([&] {
    LockableFile file(directory / "missing/file", true);
    file.lock();
  });
  EXPECT_NE(report.find("Failed to open file"), std::string::npos) << report;
  EXPECT_NE(report.find("kUsageTypeFilePath"), std::string::npos) << report;
  EXPECT_EQ(codeOf([&] { LockableFile file(directory / "missing/file", true); file.lock(); }), -52006);
  EXPECT_EQ(codeOf([&] { LockableFile file(directory / "absent", false); file.lock(); }), -52006);
}

// Creation is allowed in each case, so the refusal comes from the kind of file at the path. The
// link points to a valid regular file, which must stay unchanged.
TEST(ConfigurationFile, ASymbolicLinkOrANonRegularFileIsNotOpened) {
  cvtest::ScratchDirectory directory;
  writeFile(directory / "target", "{}");
  ASSERT_EQ(symlink((directory / "target").c_str(), (directory / "link").c_str()), 0);
  ASSERT_EQ(mkfifo((directory / "fifo").c_str(), 0600), 0);
  ASSERT_EQ(mkdir((directory / "folder").c_str(), 0700), 0);
  for (const char* name : {"link", "fifo", "folder"}) {
    EXPECT_EQ(codeOf([&] { LockableFile file(directory / name, true); file.lock(); }), -52006) << name;
  }
  EXPECT_EQ(readFile(directory / "target"), "{}");
}

}  // namespace
