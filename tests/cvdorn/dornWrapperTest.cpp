/*
 * Tests how the standard directories are chosen from environment variables, the password database
 * and fixed paths. The configuration directory comes from XDG_CONFIG_HOME, then from HOME with
 * /.config added, then from the password entry's home, where an empty variable counts as unset.
 * With true as argument the directory is also created, and failures arrive as exceptions instead
 * of a status. Variables are changed through scoped guards, so the process environment is restored
 * after each case.
 */
#include "cvdorn/dornWrapper.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <set>
#include <string>

#include "cvdorn/scopedVariable.h"
#include "cvdorn/trimPath.h"
#include "cvspira/temporaryDirectory.h"
#include "errors/exception.h"

namespace {

using cvtest::ScopedVariable;

bool isDirectory(const std::string& path) {
  struct stat properties {};
  return stat(path.c_str(), &properties) == 0 && S_ISDIR(properties.st_mode);
}

// The home directory of the password database, when this machine has an entry.
std::optional<std::string> passwordHome() {
  // The entry points to storage owned by the C library that a later lookup may overwrite, so the
  // home path is returned as a string of its own.
  const passwd* entry = getpwuid(getuid());
  if (!entry || !entry->pw_dir) {
    return std::nullopt;
  }
  return cvdorn::trimPath(entry->pw_dir);
}

TEST(DornWrapper, FixedDirectories) {
  cvdorn::DornWrapper paths;
  EXPECT_EQ(paths.getRunStateDirectory(), "/var/run");
  EXPECT_EQ(paths.getLocalStateDirectory(), "/var/local/corvane");
}

TEST(DornWrapper, TemporaryDirectoryFromTmpdirWhenItNamesOne) {
  const struct {
    const char* tmpdir;
    std::string expected;
  } cases[] = {{"/x/tmp", "/x/tmp"}, {nullptr, "/tmp"}, {"", "/tmp"}};
  cvdorn::DornWrapper paths;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tmpdir ? c.tmpdir : "(unset)");
    ScopedVariable tmpdir("TMPDIR", c.tmpdir);
    EXPECT_EQ(paths.getTemporaryDirectory(), c.expected);
  }
}

// Values are trimmed before use: blanks around /tmp/cfg and its trailing slash disappear, and the
// home /home/u/ followed by a blank and a newline gives /home/u/.config. Passing false keeps these
// made-up paths from being created on the machine.
TEST(DornWrapper, ConfigurationDirectoryFromTheEnvironment) {
  const struct {
    const char* configHome;
    const char* home;
    std::string expected;  // empty: the password database's home + "/.config"
  } cases[] = {
      {"/tmp/cfg/", "/home/u", "/tmp/cfg"},
      {" /tmp/cfg\n", nullptr, "/tmp/cfg"},
      {nullptr, "/home/u", "/home/u/.config"},
      {nullptr, "/home/u/ \n", "/home/u/.config"},
      {"", "/home/u", "/home/u/.config"},
      {nullptr, nullptr, ""},
      {nullptr, "", ""},
      {"", "", ""},
  };
  const std::optional<std::string> home = passwordHome();
  cvdorn::DornWrapper paths;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("XDG_CONFIG_HOME=") + (c.configHome ? c.configHome : "(unset)") +
                 " HOME=" + (c.home ? c.home : "(unset)"));
    // Both guards live for one pass of the loop, so a row starts from the original environment and
    // not from the values of the row before.
    ScopedVariable configHome("XDG_CONFIG_HOME", c.configHome);
    ScopedVariable homeVariable("HOME", c.home);
    if (!c.expected.empty()) {
      EXPECT_EQ(paths.getConfigurationDirectory(false), c.expected);
    } else if (home) {
      EXPECT_EQ(paths.getConfigurationDirectory(false), *home + "/.config");
    } else {
      try {
        paths.getConfigurationDirectory(false);
        // Records the failure and carries on with the remaining rows, where FAIL would leave the
        // test.
        ADD_FAILURE() << "no exception without any home directory";
      } catch (const cverr::ExceptionBase& error) {
        EXPECT_EQ(error.code(), -52006);
        EXPECT_NE(std::string(error.what()).find(R"("cvdorn_debug":{"desc":"getpwuid_r failed"})"),
                  std::string::npos);
      }
    }
  }
}

TEST(DornWrapper, ConfigurationHomeIsCreatedWithItsParents) {
  cvtest::TemporaryDirectory root;
  const std::string configHome = root / "x/y/config";
  // The added slash must not show up in the returned path, which is compared with the plain one.
  ScopedVariable variable("XDG_CONFIG_HOME", (configHome + "/").c_str());
  EXPECT_EQ(cvdorn::DornWrapper().getConfigurationDirectory(true), configHome);
  EXPECT_TRUE(isDirectory(configHome));
}

// With XDG_CONFIG_HOME unset, just the last level, .config, may be created. A home that does not
// exist is an error and must not be made, unlike the parents of XDG_CONFIG_HOME in the test above.
TEST(DornWrapper, ConfigDirectoryBelowHomeIsCreatedAloneOrThrows) {
  cvtest::TemporaryDirectory root;
  ScopedVariable configHome("XDG_CONFIG_HOME", nullptr);
  {
    ScopedVariable home("HOME", root.path().c_str());
    EXPECT_EQ(cvdorn::DornWrapper().getConfigurationDirectory(true), root / ".config");
    EXPECT_TRUE(isDirectory(root / ".config"));
  }
  // The guard in the block above has already restored HOME, so the two settings do not nest.
  ScopedVariable home("HOME", (root / "missing").c_str());
  try {
    cvdorn::DornWrapper().getConfigurationDirectory(true);
    FAIL() << "no exception";
  } catch (const cverr::ExceptionBase& error) {
    EXPECT_EQ(error.code(), -52006);
    EXPECT_NE(std::string(error.what()).find(R"("desc":"parent not found")"), std::string::npos);
  }
  EXPECT_FALSE(isDirectory(root / "missing"));
}

TEST(DornWrapper, TemporaryFileNamesAreFreshAndDistinct) {
  cvdorn::DornWrapper paths;
  std::set<std::string> names;
  for (int i = 0; i < 4; ++i) {
    const std::string name = paths.getTemporaryFileName();
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(name.rfind(P_tmpdir "/file", 0), 0u) << name;
    // Six characters follow the fixed prefix, as in a mkstemp template.
    EXPECT_EQ(name.size(), std::string(P_tmpdir "/file").size() + 6);
    struct stat properties {};
    // lstat does not follow links, so even a dangling symbolic link under this name would count as
    // existing.
    EXPECT_NE(lstat(name.c_str(), &properties), 0) << name << " exists";
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 4u);
}

}  // namespace
