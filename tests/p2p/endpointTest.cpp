// One endpoint: registration and call-backs, stream formats and the sink window.
#include <vector>

#include "p2pFixture.h"

namespace p2pTests {
namespace {

using cvzeru::P2PEndpointSession;

// Answers the kernel's value or fails as told.
class FakeQueries : public cvzeru::P2PFifoQueries {
 public:
  // The number is recorded before the failure is thrown, so a failed query is logged too. The
  // answer depends on the channel, for example 0x1007 for channel 7, which lets a test tell whose
  // value it received.
  uint32_t queryP2pFifo(uint32_t fifo) override {
    asked.push_back(fifo);
    if (failWith != 0) cverr::throwStatus(failWith);
    return 0x1000 + fifo;
  }
  std::vector<uint32_t> asked;
  // Zero means answer normally. The endpoint shares this object with the test, so a code set here
  // after construction affects its later queries.
  int32_t failWith = 0;
};

class EndpointTest : public ::testing::Test {
 protected:
  // Injections and the request log belong to the simulator and outlive a fixture, so what an
  // earlier test left behind is dropped first.
  void SetUp() override {
    cvsim::clearInjections();
    cvsim::clearRequestLog();
  }
  std::unique_ptr<P2PEndpointSession> endpoint(const cvzeru::FifoInfo& info) {
    return std::make_unique<P2PEndpointSession>(info, queries, proxy);
  }

  std::shared_ptr<FakeQueries> queries = std::make_shared<FakeQueries>();
  std::shared_ptr<ProductProxy> proxy = std::make_shared<ProductProxy>(kNode);
};

TEST_F(EndpointTest, RegistersForItsLifetimeAndAnswersTheRegistry) {
  std::unique_ptr<P2PEndpointSession> e = endpoint(channel(7, cvzeru::U16Type()));
  ASSERT_NE(e->getEndpointId(), 0u);
  EXPECT_EQ(e->getFifoNumber(), 7u);
  // The count is taken while the endpoint is alive, so destroying it must lower the count by
  // exactly one.
  const auto count = standin<cvp2psim_endpointCount_t>("cvp2psim_endpointCount");
  const uint32_t before = count();
  const StandinEndpointInfo info = registered(e->getEndpointId());
  EXPECT_EQ(info.queryStatus, 0);
  EXPECT_EQ(info.queryValue, 0x1007u);
  EXPECT_EQ(info.formatCount, 1);
  EXPECT_EQ(info.formatStatus, 0);
  EXPECT_EQ(info.format.containerBits, 16u);
  // One entry shows that registration asked once, with the channel number 7 and not the endpoint
  // id.
  EXPECT_EQ(queries->asked, std::vector<uint32_t>{7});
  e.reset();
  EXPECT_EQ(count(), before - 1);
}

TEST_F(EndpointTest, AFailedQueryIsAnsweredAsItsCode) {
  std::unique_ptr<P2PEndpointSession> e = endpoint(channel(1, cvzeru::U32Type()));
  // Set only after construction, because the registry's own query at registration has to succeed
  // first.
  queries->failWith = -52024;
  uint32_t value = 0xABCD;
  EXPECT_EQ(e->queryP2pFifo(&value), -52024);
  // A failed query leaves the caller's variable as it was.
  EXPECT_EQ(value, 0xABCDu);
  EXPECT_EQ(e->queryP2pFifo(nullptr), -52005);
  for (int32_t result : {e->reserved2(), e->reserved3(), e->reserved4()}) EXPECT_EQ(result, -63193);
}

struct FormatCase {
  const char* what;
  cvzeru::Type type;
  nCVP2P::StreamFormat expected;
};

class StreamFormatTest : public EndpointTest, public ::testing::WithParamInterface<FormatCase> {};

// The count is in and out: it enters as the room in the array, here 1, and returns as the number
// of formats.
TEST_P(StreamFormatTest, DescribesTheElement) {
  std::unique_ptr<P2PEndpointSession> e = endpoint(channel(2, GetParam().type));
  nCVP2P::StreamFormat format{};
  int32_t count = 1;
  ASSERT_EQ(e->getStreamFormats(&format, &count), 0);
  EXPECT_EQ(count, 1);
  const nCVP2P::StreamFormat& expected = GetParam().expected;
  EXPECT_EQ(format.containerBits, expected.containerBits);
  EXPECT_EQ(format.sizeInBits, expected.sizeInBits);
  EXPECT_EQ(format.integerWordLength, expected.integerWordLength);
  EXPECT_EQ(format.isSigned, expected.isSigned);
}

// For the two plain integers the container, size and integer word length are equal, so only the
// fixed-point case can reveal mixed-up fields: 12 bits in a 16-bit container, with an integer word
// length of 4.
INSTANTIATE_TEST_SUITE_P(
    Elements, StreamFormatTest,
    ::testing::Values(FormatCase{"U16", cvzeru::U16Type(), {16, 16, 16, 0}},
                      FormatCase{"fixedPoint",
                                 cvzeru::Type(cvzeru::kElementTypeFXP, 12, 2, true, 4),
                                 {16, 12, 4, 1}},
                      FormatCase{"I64", cvzeru::I64Type(), {64, 64, 64, 1}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(EndpointTest, StreamFormatRefusals) {
  std::unique_ptr<P2PEndpointSession> e = endpoint(channel(2, cvzeru::U8Type()));
  nCVP2P::StreamFormat format{};
  int32_t count = 5;
  // A null array asks only for the number of formats, so the incoming 5 is replaced by 1 and the
  // call succeeds.
  EXPECT_EQ(e->getStreamFormats(nullptr, &count), 0);
  EXPECT_EQ(count, 1);
  // With an array given, room for zero formats is an error and not a request for the count.
  count = 0;
  EXPECT_EQ(e->getStreamFormats(&format, &count), -52005);
  EXPECT_EQ(e->getStreamFormats(&format, nullptr), -52005);
  // An element of the default type has no stream format to describe.
  std::unique_ptr<P2PEndpointSession> untyped = endpoint(channel(3, cvzeru::Type()));
  count = 1;
  EXPECT_EQ(untyped->getStreamFormats(&format, &count), -52005);
}

TEST_F(EndpointTest, MapsTheSinkWindowOnce) {
  std::unique_ptr<P2PEndpointSession> e = endpoint(channel(5, cvzeru::U64Type(), 0x4000));
  uint64_t size = 0;
  void* address = nullptr;
  e->mapSink(&size, &address);
  EXPECT_EQ(size, 0x4000u);
  ASSERT_NE(address, nullptr);
  // Without this flag the checks in the loop would pass unnoticed when no map request was logged.
  bool found = false;
  for (const cvsim::LoggedRequest& r : cvsim::requestLog()) {
    if (r.operation != cvsim::Operation::map) continue;
    found = true;
    // The channel number is carried in the window index: channel 5 maps at 0x4005.
    EXPECT_EQ(r.windowIndex, 0x4005u);
    EXPECT_EQ(r.length, 0x4000u);
  }
  EXPECT_TRUE(found);
  // The endpoint holds at most one mapping at a time. A second request is refused until unmapSink
  // gives the window back, after which mapping works again.
  EXPECT_EQ(codeOf([&] { e->mapSink(&size, &address); }), -63082);
  e->unmapSink();
  EXPECT_EQ(codeOf([&] { e->mapSink(&size, &address); }), 0);
  e->unmapSink();
}

TEST_F(EndpointTest, SinkRefusals) {
  uint64_t size = 0;
  void* address = nullptr;
  struct Case {
    const char* what;
    cvzeru::FifoInfo info;
    bool nullSize;
    int32_t code;
  };
  // The cases differ from a mappable channel in one respect each: no place for the size, a window
  // of zero bytes, and a channel number of 0x1000.
  const Case cases[] = {
      {"nullSize", channel(5, cvzeru::U8Type()), true, -52005},
      {"noWindow", channel(5, cvzeru::U8Type(), 0), false, -52005},
      {"numberTooLarge", channel(0x1000, cvzeru::U8Type()), false, -52003},
  };
  for (const Case& c : cases) {
    // A new endpoint for each case keeps one refusal from influencing the next.
    std::unique_ptr<P2PEndpointSession> e = endpoint(c.info);
    EXPECT_EQ(codeOf([&] { e->mapSink(c.nullSize ? nullptr : &size, &address); }), c.code) << c.what;
  }
  // Built directly because endpoint() passes the fixture's proxy, and this case needs none.
  P2PEndpointSession withoutProxy(channel(5, cvzeru::U8Type()), queries, nullptr);
  EXPECT_EQ(codeOf([&] { withoutProxy.mapSink(&size, &address); }), -52003);
}

}  // namespace
}  // namespace p2pTests
