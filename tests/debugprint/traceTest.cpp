/*
 * Checks the console trace destination, a single shared object that sends strings and buffers to
 * the debug print's output hook, and the library trace set up over it.
 */
#include <cstring>

#include "captureOutput.h"
#include "debugprint/trace.h"
#include "debugprint/traceDestination.h"

namespace {

using nCVMALENOOSTRAU_24_0::nCVBREMO000::libraryTrace;
using nCVMALENOOSTRAU_24_0::nCVBREMO000::tConsoleTraceDestination;

using ConsoleDestination = CapturedOutput;

TEST_F(ConsoleDestination, WritesStringsAsTheyAre) {
  // The percent sign must come through unchanged, so the string may not be used as a format.
  tConsoleTraceDestination::instance().writeString("100% sure\n");
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0], "100% sure\n");
}

TEST_F(ConsoleDestination, WritesExactlyTheBufferLength) {
  const char data[] = {'a', 'b', 'c', 'd', 'e'};  // no NUL
  // Only the given length marks the end: three of the five characters are printed.
  tConsoleTraceDestination::instance().writeBuffer(data, 3);
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0], "abc");
}

TEST(ConsoleDestinationOption, ReportsFullLengthAndCutsToTheRoom) {
  auto& destination = tConsoleTraceDestination::instance();
  char buffer[32];
  size_t length = 0;
  destination.getDestinationOption(buffer, sizeof buffer, &length);
  EXPECT_STREQ(buffer, " --destination bremo");
  EXPECT_EQ(length, std::strlen(" --destination bremo"));

  length = 0;
  // Room 6 holds five characters and the NUL, yet the length is still the full 20 without the NUL,
  // so a caller can tell that the text was cut.
  destination.getDestinationOption(buffer, 6, &length);
  EXPECT_STREQ(buffer, " --de");
  EXPECT_EQ(length, 20u);
}

TEST(ConsoleDestinationIdentity, IsAvailableUnderItsName) {
  auto& destination = tConsoleTraceDestination::instance();
  EXPECT_EQ(destination.isAvailable(), 1);
  EXPECT_STREQ(destination.getName(), "cvsdbg_printf");
}

TEST(LibraryTrace, IsEnabledOverTheConsoleWithLimit50) {
  auto& trace = libraryTrace();
  // Compares addresses, so an equal but separate destination would fail.
  EXPECT_EQ(&trace.destination(), &tConsoleTraceDestination::instance());
  EXPECT_TRUE(trace.isEnabled());
  EXPECT_EQ(trace.limit(), 50u);
}

}  // namespace
