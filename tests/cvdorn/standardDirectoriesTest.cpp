/*
 * Checks a table of 19 named directories, each with a default and a current value, and the ways in
 * which the current values can be moved. The first relocation tests pass plain functions to
 * relocate(). The later ones load a library by path, so that withRelocationLibrary() can find it
 * by soname, and steer its answers through environment variables. These need their order of steps:
 * variables and library are in place before the table is built, and the holder is gone before the
 * loader is asked whether the library is still there.
 */
#include "cvdorn/standardDirectories.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cvdorn/scopedVariable.h"

namespace {

using cvdorn::StandardDirectories;
using cvtest::ScopedVariable;

// ASSERT_EQ returns only from this helper, so after a wrong count the calling test still goes on.
void expectAllDefaults(const StandardDirectories& table) {
  ASSERT_EQ(table.entries().size(), 19u);
  for (const cvdorn::StandardDirectory& entry : table.entries()) {
    EXPECT_EQ(entry.currentValue, entry.defaultValue) << entry.name;
  }
}

TEST(StandardDirectories, DefaultsInTheirOrder) {
  const StandardDirectories table;
  expectAllDefaults(table);
  EXPECT_EQ(table.entries().front().name, "prefixdir");
  EXPECT_EQ(table.entries().back().name, "initddir");
  const struct {
    const char* name;
    const char* value;
  } samples[] = {{"prefixdir", "/usr"},          {"lib64dir", "/usr/lib64"},
                 {"multiarchlibdir", "/usr/lib/x86_64-linux-gnu"}, {"sharedstatedir", "/var/lib"},
                 {"runstatedir", "/var/run"},    {"initddir", "/etc/init.d"}};
  for (const auto& sample : samples) {
    const cvdorn::StandardDirectory* entry = table.find(sample.name);
    // Stops the test before the null pointer would be dereferenced below.
    ASSERT_NE(entry, nullptr) << sample.name;
    EXPECT_EQ(entry->defaultValue, sample.value);
  }
  EXPECT_EQ(table.find("prefix"), nullptr) << "names match exactly";
}

TEST(StandardDirectories, TableOfTheLoadedLibraryIsThere) {
  EXPECT_EQ(cvdorn::standardDirectories().entries().size(), 19u);
}

// Relocation entry points inside the test: each answers by a fixed rule.
int32_t failForPrefix(const char* name, char*, uint32_t) {
  // The table starts with prefixdir, so the failure hits the first entry. The answer 0 for other
  // names leaves an entry as it is.
  return std::strcmp(name, "prefixdir") == 0 ? -1 : 0;
}
int32_t moveAllButFailAtBindir(const char* name, char* buffer, uint32_t size) {
  if (std::strcmp(name, "bindir") == 0) {
    return -1;
  }
  // snprintf cuts the text at size and still terminates it, unlike fillWithoutTerminator below.
  std::snprintf(buffer, size, "/moved/%s", name);
  return 1;
}
int32_t changeNothing(const char*, char*, uint32_t) {
  return 0;
}
int32_t fillWithoutTerminator(const char*, char* buffer, uint32_t size) {
  std::memset(buffer, 'p', size);
  return 1;
}

TEST(StandardDirectories, FailureForPrefixLeavesEveryDefault) {
  StandardDirectories table;
  table.relocate(failForPrefix);
  expectAllDefaults(table);
  // The callback's -1 is kept on the entry it was given for, as status code -52006.
  EXPECT_EQ(table.find("prefixdir")->status.code, -52006);
}

TEST(StandardDirectories, FailureStopsTheEntriesAfterIt) {
  StandardDirectories table;
  table.relocate(moveAllButFailAtBindir);
  EXPECT_EQ(table.find("prefixdir")->currentValue, "/moved/prefixdir");
  EXPECT_EQ(table.find("execprefixdir")->currentValue, "/moved/execprefixdir");
  EXPECT_EQ(table.find("bindir")->currentValue, "/usr/bin");
  EXPECT_EQ(table.find("bindir")->status.code, -52006);
  // initddir is the last entry. The callback would have answered /moved/initddir for it, so the
  // default shows that nothing after bindir was moved.
  EXPECT_EQ(table.find("initddir")->currentValue, "/etc/init.d");
}

TEST(StandardDirectories, ZeroChangesNothing) {
  StandardDirectories table;
  table.relocate(changeNothing);
  expectAllDefaults(table);
}

TEST(StandardDirectories, UnterminatedAnswerIsReadOnlyToTheBufferEnd) {
  StandardDirectories table;
  table.relocate(fillWithoutTerminator);
  // The value is exactly as long as the buffer: with no zero byte in it, the size is the only
  // thing that ends the read.
  EXPECT_EQ(table.find("docdir")->currentValue, std::string(StandardDirectories::kRelocationBufferSize, 'p'));
}

// Holds one build of the relocation library loaded, so that the table's load
// by soname finds it without a search path.
class RelocationLibrary {
 public:
  explicit RelocationLibrary(const char* path) : handle_(dlopen(path, RTLD_NOW | RTLD_GLOBAL)) {
    // ASSERT_NE cannot be used in a constructor because it returns from the function, so a failed
    // load is recorded and the test goes on with a null handle.
    EXPECT_NE(handle_, nullptr) << dlerror();
  }
  ~RelocationLibrary() {
    if (handle_) {
      dlclose(handle_);
    }
  }

 private:
  void* handle_;
};

bool relocationLibraryIsLoaded() {
  // RTLD_NOLOAD gives a handle only if the library is already loaded, and that handle counts as
  // one more reference. It is closed at once, or the probe itself would keep the library loaded.
  void* handle = dlopen(StandardDirectories::kRelocationLibrary, RTLD_NOW | RTLD_NOLOAD);
  if (handle) {
    dlclose(handle);
  }
  return handle != nullptr;
}

TEST(StandardDirectories, StandInLibraryMovesEveryEntryBelowItsPrefix) {
  ScopedVariable prefix("CV_RELOCATIONS_PREFIX", "/opt/cvtest");
  ScopedVariable failing("CV_RELOCATIONS_FAIL", nullptr);
  {
    RelocationLibrary library(CVRELOCATIONS_STANDIN);
    const StandardDirectories table = StandardDirectories::withRelocationLibrary();
    ASSERT_EQ(table.entries().size(), 19u);
    // The prefix takes the place of /usr, so /usr/bin becomes /opt/cvtest/bin. Paths outside /usr
    // go below it whole: /etc/init.d becomes /opt/cvtest/etc/init.d.
    EXPECT_EQ(table.find("prefixdir")->currentValue, "/opt/cvtest");
    EXPECT_EQ(table.find("bindir")->currentValue, "/opt/cvtest/bin");
    EXPECT_EQ(table.find("sysconfdir")->currentValue, "/opt/cvtest/etc");
    EXPECT_EQ(table.find("initddir")->currentValue, "/opt/cvtest/etc/init.d");
    EXPECT_EQ(table.find("bindir")->defaultValue, "/usr/bin");
  }
  // The block has ended and the holder has dropped its reference, so a library found now would be
  // one that the table still holds.
  EXPECT_FALSE(relocationLibraryIsLoaded()) << "the table closes the library after use";
}

TEST(StandardDirectories, StandInFailingForPrefixLeavesEveryDefault) {
  // With the prefix set, an entry that was moved after all would show /opt/cvtest and fail the
  // check.
  ScopedVariable prefix("CV_RELOCATIONS_PREFIX", "/opt/cvtest");
  ScopedVariable failing("CV_RELOCATIONS_FAIL", "prefixdir");
  RelocationLibrary library(CVRELOCATIONS_STANDIN);
  expectAllDefaults(StandardDirectories::withRelocationLibrary());
}

TEST(StandardDirectories, LibraryWithoutEntryPointLeavesEveryDefault) {
  ScopedVariable prefix("CV_RELOCATIONS_PREFIX", "/opt/cvtest");
  RelocationLibrary library(CVRELOCATIONS_STANDIN_NOENTRY);
  expectAllDefaults(StandardDirectories::withRelocationLibrary());
}

TEST(StandardDirectories, MissingLibraryLeavesEveryDefault) {
  ScopedVariable prefix("CV_RELOCATIONS_PREFIX", "/opt/cvtest");
  // A library still held from an earlier test would answer to the soname, so none may be loaded
  // here.
  ASSERT_FALSE(relocationLibraryIsLoaded());
  // The search path may lead to an installed library. The case cannot be made then, so it is
  // skipped, after closing the handle that the probe opened.
  if (void* found = dlopen(StandardDirectories::kRelocationLibrary, RTLD_NOW | RTLD_LOCAL)) {
    dlclose(found);
    GTEST_SKIP() << "the library search path of this run has a relocation library";
  }
  expectAllDefaults(StandardDirectories::withRelocationLibrary());
}

}  // namespace
