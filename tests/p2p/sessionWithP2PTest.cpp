// User sessions that register one endpoint per peer-to-peer channel.
#include <atomic>
#include <thread>
#include <vector>

#include "sessionP2PFixture.h"

namespace p2pTests {
namespace {

using cvzeru::user::MappedRegionReleaseFunction;
using cvzeru::user::SessionWithP2P;

// The lookup goes through standin(), which loads the registry library if needed, so the count can
// be taken before a session is opened.
size_t endpointCount() { return standin<cvp2psim_endpointCount_t>("cvp2psim_endpointCount")(); }

// Counts requests since the log was last cleared; each comparison adds 1 or 0.
size_t logged(cvsim::Operation operation) {
  size_t count = 0;
  for (const cvsim::LoggedRequest& r : cvsim::requestLog()) count += r.operation == operation;
  return count;
}

// Endpoints follow the order of the channels in the bitfile. The host FIFO is passed over, so
// channel 1 is at index 0 and channel 2 at index 1.
TEST_F(SessionP2PTest, OneEndpointPerPeerChannelInOrder) {
  std::unique_ptr<SessionWithP2P> session = open();
  ASSERT_EQ(session->endpoints().size(), 2u);
  EXPECT_EQ(session->endpoints()[0]->getFifoNumber(), kPeerReader);
  EXPECT_EQ(session->endpoints()[1]->getFifoNumber(), kPeerWriter);
  int32_t id = 0;
  session->getP2PEndpointId(kPeerWriter, &id);
  EXPECT_EQ(static_cast<uint32_t>(id), session->endpoints()[1]->getEndpointId());
  EXPECT_EQ(codeOf([&] { session->getP2PEndpointId(kHostFifo, &id); }), -52006);
  EXPECT_EQ(codeOf([&] { session->getP2PEndpointId(kPeerReader, nullptr); }), -52005);
  // The registry asked each endpoint back through the session's kernel request.
  const StandinEndpointInfo info = registered(session->endpoints()[0]->getEndpointId());
  EXPECT_EQ(info.queryStatus, 0);
  EXPECT_EQ(info.format.containerBits, 64u);
  const auto queries = cvsim::requestLog(kQueryP2pFifo);
  // Registration of the two endpoints accounts for at least one query each, and the first input
  // word names the channel asked about.
  ASSERT_GE(queries.size(), 2u);
  EXPECT_EQ(queries[0].input.at(0), kPeerReader);
}

TEST_F(SessionP2PTest, WithoutPeerChannelsThereIsNoEndpoint) {
  const size_t before = endpointCount();
  std::unique_ptr<SessionWithP2P> session = open(peerSpec(false));
  EXPECT_TRUE(session->endpoints().empty());
  EXPECT_EQ(endpointCount(), before);
  int32_t id = 0;
  // The answer is the same for a host FIFO that exists, channel 0, and for channels 1 and 2, which
  // this bitfile does not have.
  for (uint32_t fifo : {kHostFifo, kPeerReader, kPeerWriter}) {
    EXPECT_EQ(codeOf([&] { session->getP2PEndpointId(fifo, &id); }), -52006);
  }
}

TEST_F(SessionP2PTest, AKernelFailureOfTheQueryIsThrown) {
  std::unique_ptr<SessionWithP2P> session = open();
  // Injected after the open, since the queries made during registration would otherwise meet the
  // failure.
  cvsim::injectDriverStatus(kQueryP2pFifo, -52024);
  EXPECT_EQ(codeOf([&] { session->queryP2pFifo(kPeerReader); }), -52024);
  // The endpoint answers the same failure as a code.
  cvsim::injectDriverStatus(kQueryP2pFifo, -52024);
  uint32_t value = 0;
  EXPECT_EQ(session->endpoints()[0]->queryP2pFifo(&value), -52024);
}

TEST_F(SessionP2PTest, ClonesShareTheEndpoints) {
  const size_t before = endpointCount();
  std::unique_ptr<SessionWithP2P> session = open();
  std::unique_ptr<cvzeru::user::Session> clone = session->clone();
  auto* p2pClone = dynamic_cast<SessionWithP2P*>(clone.get());
  ASSERT_NE(p2pClone, nullptr);
  // The comparison is between pointers, so it shows that the clone holds the very same endpoints
  // and registered none of its own.
  EXPECT_EQ(p2pClone->endpoints(), session->endpoints());
  // Only an original session can be cloned; a clone refuses.
  EXPECT_EQ(codeOf([&] { clone->clone(); }), -63193);
  session.reset();
  // The clone alone now keeps both endpoints registered. They leave the registry when the last
  // session holding them goes.
  EXPECT_EQ(endpointCount(), before + 2);
  int32_t id = 0;
  clone->getP2PEndpointId(kPeerReader, &id);
  EXPECT_NE(id, 0);
  clone.reset();
  EXPECT_EQ(endpointCount(), before);
}

// A clone and a mapped sink keep the endpoint past the session that made it;
// the registry may still ask it then.
TEST_F(SessionP2PTest, AnEndpointAnswersAfterItsSessionIsGone) {
  std::unique_ptr<SessionWithP2P> session = open();
  std::unique_ptr<cvzeru::user::Session> clone = session->clone();
  uint64_t size = 0;
  void* address = nullptr;
  void* owner = nullptr;
  MappedRegionReleaseFunction release = nullptr;
  session->mapP2PSink(kPeerReader, &size, &address, &owner, &release);
  // The id is fetched while the session still exists, because it is the only handle left for
  // asking the registry afterwards.
  const uint32_t id = session->endpoints()[0]->getEndpointId();
  const auto askAgain = standin<cvp2psim_askAgain_t>("cvp2psim_askAgain");
  session.reset();
  // Drops the queries made at registration, so the two asks below account for the whole log.
  cvsim::clearRequestLog();
  ASSERT_TRUE(askAgain(id)) << "kept by the clone and the sink";
  EXPECT_EQ(registered(id).queryStatus, 0);
  clone.reset();
  ASSERT_TRUE(askAgain(id)) << "kept by the sink alone";
  EXPECT_EQ(registered(id).queryStatus, 0);
  const auto queries = cvsim::requestLog(kQueryP2pFifo);
  // One kernel query per ask: the endpoint still reaches the driver after the session and its
  // clone are gone, and does not answer from a stored value.
  ASSERT_EQ(queries.size(), 2u);
  EXPECT_EQ(queries[1].input.at(0), kPeerReader);
  // The sink is the endpoint's last holder, so its region is released only after both asks.
  release(owner, kPeerReader);
}

TEST_F(SessionP2PTest, ASinkIsMappedUntilTheHostReleasesIt) {
  std::unique_ptr<SessionWithP2P> session = open();
  uint64_t size = 0;
  void* address = nullptr;
  void* owner = nullptr;
  MappedRegionReleaseFunction release = nullptr;
  EXPECT_EQ(codeOf([&] { session->mapP2PSink(kPeerReader, &size, &address, nullptr, &release); }), -52005);
  EXPECT_EQ(codeOf([&] { session->mapP2PSink(kPeerReader, &size, &address, &owner, nullptr); }), -52005);
  // Both null arguments are refused before anything is mapped. Otherwise a window would be left
  // without a way to release it.
  EXPECT_EQ(logged(cvsim::Operation::map), 0u);
  EXPECT_EQ(codeOf([&] { session->mapP2PSink(kHostFifo, &size, &address, &owner, &release); }), -52006);
  session->mapP2PSink(kPeerReader, &size, &address, &owner, &release);
  EXPECT_EQ(size, kWindowSize);
  ASSERT_NE(address, nullptr);
  // Writing the last byte shows that the mapping reaches the full window size, and volatile keeps
  // the compiler from dropping the store.
  static_cast<volatile uint8_t*>(address)[kWindowSize - 1] = 1;
  EXPECT_EQ(codeOf([&] { session->mapP2PSink(kPeerReader, &size, &address, &owner, &release); }), -63082);
  // The region keeps the FPGA object and the endpoint beyond the session.
  std::weak_ptr<cvzeru::user::Fpga> board = fpga;
  // The fixture's own reference has to go as well, or the weak pointer could not tell whether the
  // region keeps the object.
  fpga.reset();
  session.reset();
  EXPECT_FALSE(board.expired());
  EXPECT_EQ(logged(cvsim::Operation::unmap), 0u);
  // The host names the region by its key; a key with no region releases
  // nothing and leaves the record for the right one.
  release(owner, kPeerWriter);
  EXPECT_EQ(logged(cvsim::Operation::unmap), 0u);
  EXPECT_FALSE(board.expired());
  release(owner, kPeerReader);
  EXPECT_EQ(logged(cvsim::Operation::unmap), 1u);
  // The region held the last reference, so releasing it frees the FPGA object as well as the
  // window.
  EXPECT_TRUE(board.expired());
}

// The two sessions have endpoints of their own, so the second one's mapping is made before its
// region key is found to be taken. It must then be undone, which gives two maps and one unmap.
TEST_F(SessionP2PTest, ARegionKeyTakenByAnotherSessionUnmapsAgain) {
  std::unique_ptr<SessionWithP2P> first = open();
  std::unique_ptr<SessionWithP2P> second = open();
  uint64_t size = 0;
  void* address = nullptr;
  void* owner = nullptr;
  MappedRegionReleaseFunction release = nullptr;
  first->mapP2PSink(kPeerReader, &size, &address, &owner, &release);
  void* otherOwner = nullptr;
  EXPECT_EQ(codeOf([&] { second->mapP2PSink(kPeerReader, &size, &address, &otherOwner, &release); }), -61499);
  // The refused call hands out no owner, so the host has nothing to release for it.
  EXPECT_EQ(otherOwner, nullptr);
  EXPECT_EQ(logged(cvsim::Operation::map), 2u);
  EXPECT_EQ(logged(cvsim::Operation::unmap), 1u);
  // The same release variable was passed to the refused call, yet it must still work for the first
  // region.
  release(owner, kPeerReader);
  EXPECT_EQ(logged(cvsim::Operation::unmap), 2u);
}

// The registry calls back on threads of its own while sessions map and query.
TEST_F(SessionP2PTest, RegistryCallBacksFromOtherThreads) {
  std::unique_ptr<SessionWithP2P> session = open();
  const auto askAgain = standin<cvp2psim_askAgain_t>("cvp2psim_askAgain");
  std::vector<std::thread> threads;
  for (const auto& endpoint : session->endpoints()) {
    // The id is copied into the thread, while askAgain is borrowed and stays valid because the
    // threads are joined before the test ends.
    threads.emplace_back([&askAgain, id = endpoint->getEndpointId()] {
      for (int i = 0; i < 50; ++i) EXPECT_TRUE(askAgain(id));
    });
  }
  // Only this thread maps, so each attempt should find the window free. An exception leaving the
  // thread would end the whole test program.
  threads.emplace_back([&] {
    for (int i = 0; i < 50; ++i) {
      uint64_t size = 0;
      void* address = nullptr;
      void* owner = nullptr;
      MappedRegionReleaseFunction release = nullptr;
      session->mapP2PSink(kPeerReader, &size, &address, &owner, &release);
      release(owner, kPeerReader);
    }
  });
  // The threads must finish before the session they use is destroyed.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(registered(session->endpoints()[1]->getEndpointId()).formatStatus, 0);
}

// A session and its clone share the endpoint: at most one of them holds the window.
TEST_F(SessionP2PTest, ASessionAndItsCloneMapTheSharedSinkAtOnce) {
  std::unique_ptr<SessionWithP2P> session = open();
  std::unique_ptr<cvzeru::user::Session> clone = session->clone();
  // The number of users holding the window at this moment, which must not exceed one.
  std::atomic<int> mapped{0};
  auto mapRepeatedly = [&mapped](cvzeru::user::Session& user) {
    for (int i = 0; i < 100; ++i) {
      uint64_t size = 0;
      void* address = nullptr;
      void* owner = nullptr;
      MappedRegionReleaseFunction release = nullptr;
      const int32_t code = codeOf([&] { user.mapP2PSink(kPeerReader, &size, &address, &owner, &release); });
      // With two users competing, success and the refusal for an already mapped window are both
      // correct; any other code is an error.
      EXPECT_TRUE(code == 0 || code == -63082) << code;
      if (code != 0) continue;
      // fetch_add returns the value before the addition, so 0 means that nobody else held the
      // window.
      EXPECT_EQ(mapped.fetch_add(1), 0);
      // Lowered before the release. In the other order the second thread could map the freed
      // window at once and still find the count at 1.
      mapped.fetch_sub(1);
      release(owner, kPeerReader);
    }
  };
  std::thread other([&] { mapRepeatedly(*clone); });
  mapRepeatedly(*session);
  other.join();
  // Each successful map must have been paired with one unmap, however the two threads interleaved.
  EXPECT_EQ(logged(cvsim::Operation::map), logged(cvsim::Operation::unmap));
}

}  // namespace
}  // namespace p2pTests
