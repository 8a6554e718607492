/*
 * Checks loading, symbol lookup and unloading through functions that report failures in a status,
 * down to the exact JSON text. The expected loader message is obtained by provoking the same
 * failure with dlopen or dlsym directly, so the tests do not depend on the platform's wording. A
 * fixture keeps the test library loaded around each lookup test, and withoutSite blanks the source
 * position before reports are compared.
 */
#include "cvdynlib/dynlib.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "cvdynlib/reportMatch.h"

namespace {

constexpr int kFlags = RTLD_NOW | RTLD_GLOBAL;
constexpr const char* kMissingLibrary = "/nonexistent/cvdynlib/libmissing.so";

// The message the loader gives for the same failure, asked the same way.
std::string loaderMessageForOpen(const char* path) {
  EXPECT_EQ(dlopen(path, kFlags), nullptr);
  // dlerror hands out the pending message and clears it, so nothing is left over for the call
  // under test.
  return dlerror();
}

std::string loaderMessageForSymbol(void* handle, const char* name) {
  EXPECT_EQ(dlsym(handle, name), nullptr);
  return dlerror();
}

class LoadedTestLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    cverr::Status status;
    handle = cvdynlib_load(CVDYNLIB_TEST_LIBRARY, kFlags, status);
    ASSERT_NE(handle, nullptr) << status.text();
  }
  // Runs even when the assertion in SetUp has failed; the handle is null then, which
  // cvdynlib_unload ignores.
  void TearDown() override { cvdynlib_unload(handle); }

  void* handle = nullptr;
};

TEST_F(LoadedTestLibrary, SymbolIsCallableAndStatusStaysClean) {
  cverr::Status status;
  void* address = cvdynlib_getSymbol(handle, "cvdynlibTestAnswer", status);
  ASSERT_NE(address, nullptr);
  // POSIX lets the void pointer from dlsym be converted to a function pointer.
  EXPECT_EQ(reinterpret_cast<int (*)()>(address)(), 42);
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(status.json, nullptr);
}

TEST_F(LoadedTestLibrary, MissingSymbolReportsNameAndLoaderMessage) {
  const std::string message = loaderMessageForSymbol(handle, "cvdynlibNoSuchSymbol");
  cverr::Status status;
  EXPECT_EQ(cvdynlib_getSymbol(handle, "cvdynlibNoSuchSymbol", status), nullptr);
  EXPECT_EQ(status.code, -52005);
  EXPECT_EQ(cvtest::withoutSite(status.text()),
            R"({"error_constant":"cvbremoerr_invalidParameter","file":"<file>","line":0,"component":"cvdynlib",)"
            R"("cvdynlib_debug":{"debug":"failed to get symbol","cvdynlib_symbol":"cvdynlibNoSuchSymbol"},)"
            R"("internal_error":{"api":"dlerror","string":")" +
                message + R"("}})");
  // Reading the message clears it, so null here shows that the lookup fetched its own error from
  // the loader.
  EXPECT_EQ(dlerror(), nullptr) << "the loader's error state is left set";
}

TEST_F(LoadedTestLibrary, FailedStatusLooksNothingUp) {
  cverr::Status status;
  // A negative code is a failure: both calls below return null although library and symbol exist,
  // and the earlier code and JSON stay untouched.
  status.setCode(-52008);
  status.setJson(R"({"earlier":1})");
  EXPECT_EQ(cvdynlib_getSymbol(handle, "cvdynlibTestAnswer", status), nullptr);
  EXPECT_EQ(cvdynlib_load(CVDYNLIB_TEST_LIBRARY, kFlags, status), nullptr);
  EXPECT_EQ(status.code, -52008);
  EXPECT_STREQ(status.text(), R"({"earlier":1})");
}

TEST_F(LoadedTestLibrary, WarningDoesNotStopTheLookup) {
  cverr::Status status;
  // A positive code is only a warning, so the lookup goes ahead and leaves the 3 in place.
  status.setCode(3);
  EXPECT_NE(cvdynlib_getSymbol(handle, "cvdynlibTestAnswer", status), nullptr);
  EXPECT_EQ(status.code, 3);
}

TEST(DynlibLoad, MissingLibraryReportsPathAndLoaderMessage) {
  const std::string message = loaderMessageForOpen(kMissingLibrary);
  cverr::Status status;
  EXPECT_EQ(cvdynlib_load(kMissingLibrary, kFlags, status), nullptr);
  EXPECT_EQ(status.code, -52005);
  EXPECT_EQ(cvtest::withoutSite(status.text()),
            R"({"error_constant":"cvbremoerr_invalidParameter","file":"<file>","line":0,"component":"cvdynlib",)"
            R"("cvdynlib_debug":{"debug":"failed to cvdynlib_load library","path":")" +
                std::string(kMissingLibrary) + R"("},"internal_error":{"api":"dlerror","string":")" + message +
                R"("}})");
  EXPECT_EQ(dlerror(), nullptr) << "the loader's error state is left set";
}

TEST(DynlibLoad, WarningIsReplacedByTheFailureAndItsReport) {
  cverr::Status status;
  status.setCode(5);
  EXPECT_EQ(cvdynlib_load(kMissingLibrary, kFlags, status), nullptr);
  // Unlike an earlier failure, a warning gives way to the new error code.
  EXPECT_EQ(status.code, -52005);
  EXPECT_NE(std::string(status.text()).find(R"("path":"/nonexistent/cvdynlib/libmissing.so")"), std::string::npos);
}

TEST(DynlibUnload, NullHandleIsIgnored) {
  cvdynlib_unload(nullptr);
}

}  // namespace
