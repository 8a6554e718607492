/*
 * Exercises allocation through new (status), for single objects and arrays. A good status yields
 * constructed values and stays good. A status that already holds an error yields null, runs no
 * constructor and keeps its code. A request too large for any heap yields null and turns a good
 * status into the memory-full code, including for a status built in the short form.
 */
#include <gtest/gtest.h>

#include "cvbremo/quarks/memory/statusAllocation.h"
#include "errors/statusCodes.h"

namespace {

using nCVBREMOS100::tStatus;

struct Counted {
  Counted() { ++constructed; }
  static int constructed;
  char payload[64];
};
int Counted::constructed = 0;

// More than any machine has; not a constant, so the compiler lets it be asked for.
size_t exhaustingSize() { return size_t{1} << 62; }

TEST(StatusAllocation, AllocatesWithAGoodStatus) {
  tStatus status;
  auto* value = new (status) int(5);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(*value, 5);
  delete value;
  auto* values = new (status) int[4]{1, 2, 3, 4};
  ASSERT_NE(values, nullptr);
  EXPECT_EQ(values[3], 4);
  delete[] values;
  EXPECT_EQ(status.code, 0);
}

TEST(StatusAllocation, FailedStatusAllocatesNothing) {
  tStatus status;
  status.setCode(nCVBREMOS100::cvbremoerr_invalidParameter);
  // The counter is static, so it is zeroed here; staying at zero then shows that neither the
  // single object nor the three array elements were constructed.
  Counted::constructed = 0;
  EXPECT_EQ(new (status) Counted, nullptr);
  EXPECT_EQ(new (status) Counted[3], nullptr);
  EXPECT_EQ(Counted::constructed, 0);
  EXPECT_EQ(status.code, nCVBREMOS100::cvbremoerr_invalidParameter);
}

TEST(StatusAllocation, ExhaustedMemorySetsMemoryFull) {
  tStatus status;
  EXPECT_EQ(new (status) char[exhaustingSize()], nullptr);
  EXPECT_EQ(status.code, nCVBREMOS100::cvbremoerr_memoryFull);
  EXPECT_STREQ(status.component, "cvmalenoo");
}

TEST(StatusAllocation, ShortFormRecordGetsOnlyTheCode) {
  tStatus status(tStatus::kShortFormSize);
  EXPECT_EQ(new (status) char[exhaustingSize()], nullptr);
  EXPECT_EQ(status.code, nCVBREMOS100::cvbremoerr_memoryFull);
}

}  // namespace
