#include "cvdynlib/lazyLibrary.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

std::atomic<int> gOpensOfTestLibrary{0};
std::atomic<int> gOpensOfMissingLibrary{0};
constexpr const char* kMissingLibrary = "/nonexistent/cvdynlib/liblazymissing.so";

}  // namespace

// Counts the loader calls made by this process, so the test can tell how often
// the lazy loader really opened its library.
extern "C" void* dlopen(const char* path, int flags) {
  using OpenFunction = void* (*)(const char*, int);
  static const OpenFunction next = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, "dlopen"));
  if (path && std::strcmp(path, CVDYNLIB_TEST_LIBRARY) == 0) {
    ++gOpensOfTestLibrary;
  }
  if (path && std::strcmp(path, kMissingLibrary) == 0) {
    ++gOpensOfMissingLibrary;
  }
  return next(path, flags);
}

namespace {

using AnswerFunction = int (*)();

// The lazy library is one per process and cannot be reset, so the phases run
// in this order inside one test.
TEST(LazyLibrary, MissingLibraryIsRetriedThenConcurrentCallersLoadOnce) {
  EXPECT_EQ(cvdynlib::getLazyLibrarySymbol("cvdynlibTestAnswer", kMissingLibrary), nullptr);
  EXPECT_EQ(cvdynlib::getLazyLibrarySymbol("cvdynlibTestAnswer", kMissingLibrary), nullptr);
  EXPECT_EQ(gOpensOfMissingLibrary.load(), 2);

  constexpr int kThreads = 8;
  std::atomic<int> ready{0};
  std::vector<void*> addresses(kThreads, nullptr);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      ++ready;
      while (ready.load() < kThreads) {
      }
      addresses[i] = cvdynlib::getLazyLibrarySymbol("cvdynlibTestAnswer", CVDYNLIB_TEST_LIBRARY);
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(gOpensOfTestLibrary.load(), 1);
  for (void* address : addresses) {
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address, addresses[0]);
  }
  EXPECT_EQ(reinterpret_cast<AnswerFunction>(addresses[0])(), 42);

  EXPECT_EQ(cvdynlib::getLazyLibrarySymbol("cvdynlibNoSuchSymbol", CVDYNLIB_TEST_LIBRARY), nullptr);
  EXPECT_EQ(gOpensOfTestLibrary.load(), 1);
  EXPECT_EQ(gOpensOfMissingLibrary.load(), 2);
}

}  // namespace
