/*
 * Checks that the owner of a dlopen handle unloads the library when it is destroyed or reset, and
 * that an empty owner holds null. A loader probe shows whether the library is still in the
 * process.
 */
#include "cvdynlib/autoLib.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

// The loader answers RTLD_NOLOAD with a handle only while someone holds the library.
bool isLoaded() {
  void* handle = dlopen(CVDYNLIB_TEST_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
  if (handle) {
    dlclose(handle);
  }
  return handle != nullptr;
}

void* openTestLibrary() {
  void* handle = dlopen(CVDYNLIB_TEST_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
  EXPECT_NE(handle, nullptr) << dlerror();
  return handle;
}

TEST(AutoLib, UnloadsWhenItGoes) {
  // The loader counts references, so a handle held elsewhere would hide the unload.
  ASSERT_FALSE(isLoaded());
  {
    cvdynlib::AutoLib library(openTestLibrary());
    EXPECT_TRUE(isLoaded());
  }
  EXPECT_FALSE(isLoaded());
}

TEST(AutoLib, ResetUnloadsThePreviousLibrary) {
  cvdynlib::AutoLib library(openTestLibrary());
  library.reset();
  EXPECT_EQ(library.handle(), nullptr);
  EXPECT_FALSE(isLoaded());
}

TEST(AutoLib, EmptyOwnerUnloadsNothing) {
  cvdynlib::AutoLib library;
  EXPECT_EQ(library.handle(), nullptr);
}

}  // namespace
