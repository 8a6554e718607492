// What `cvhost stream` does once it holds an open session: a looped FIFO pair
// streamed end to end, with progress and throughput.
#include <gtest/gtest.h>

#include <sstream>

#include "cvsim/dma.h"
#include "session/sessionFixture.h"
#include "streamSession.h"

namespace dmaTests {
namespace {

class Stream : public sessiontest::SessionOnBoards {
 protected:
  void SetUp() override {
    SessionOnBoards::SetUp();
    cvsim::resetFifos(sessiontest::kBoard);
  }
  void TearDown() override {
    cvsim::resetFifos(sessiontest::kBoard);
    SessionOnBoards::TearDown();
  }
};

TEST_F(Stream, EveryElementComesBackThroughTheLoop) {
  auto session = openedSession(cvhost::streamBitfile("PXIe-4521K"), 0, cvhost::kStreamSignature);
  std::ostringstream out;
  EXPECT_EQ(cvhost::streamThrough(*session, sessiontest::kBoard, 16, out), 0);
  const std::string text = out.str();
  EXPECT_NE(text.find("16/16 MiB"), std::string::npos) << text;
  EXPECT_NE(text.find("streamed 16 MiB in"), std::string::npos) << text;
  EXPECT_NE(text.find("every element intact"), std::string::npos) << text;
  // Both FIFOs went through the kernel's requests, not around them.
  EXPECT_EQ(cvsim::fifoState(sessiontest::kBoard, 0).released, uint64_t{16} << 20);
}

}  // namespace
}  // namespace dmaTests
