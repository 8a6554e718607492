/*
 * Maps an ioctl number on an interface to the row that gives its record sizes and handler.
 * kRequests is the single source: buildIndex hashes its rows into kIndex at compile time, and
 * findRequest follows the same probe sequence at run time, so both must agree on slotOf and on the
 * step to the next slot. The tables are constant, so lookups need no lock and the pointers they
 * return stay valid. requestRow turns such a row back into its position.
 */
#include "model/requestTable.h"

#include <array>

#include "model/dmaHandlers.h"
#include "model/fpgaHandlers.h"
#include "model/handlers.h"
#include "model/routingHandlers.h"

namespace cvsim::model {
namespace {

constexpr Interface P = Interface::product;
constexpr Interface R = Interface::routing;

// Requests without behaviour of their own yet are recorded and answered with
// a zeroed output record and status 0 (acceptRequest).
constexpr RequestSpec kRequests[] = {
    {0x80208300, "getAttribute", P, 8, 8, handleGetAttribute},
    {0x40208301, "setAttribute", P, 12, 4, handleSetAttribute},
    {0x80208302, "isInterfaceValid", P, 4, 8, handleIsInterfaceValid},
    {0x4020830a, "configurePersonality", P, 48, 8, handleConfigurePersonality},
    {0x4020830b, "closeSession", P, 16, 0, handleCloseSession},
    {0x4020830c, "downloadBitstream", P, 16, 4, handleDownloadBitstream},
    {0x4020830d, "prepareResetOrAbort", P, 4, 4, handlePrepareResetOrAbort},
    {0x4020830e, "resetFpga", P, 4, 4, handleResetFpga},
    {0x4020830f, "abortFpga", P, 4, 4, handleAbortFpga},
    {0x40208310, "genericRequest", P, 48, 4, acceptRequest},
    {0x80208314, "readBlock", P, 32, 4, handleReadBlock},
    {0x40208315, "writeBlock", P, 32, 4, handleWriteBlock},
    {0x80208316, "read32", P, 8, 8, handleRead32},
    {0x40208317, "write32", P, 12, 4, handleWrite32},
    {0x00208318, "getIoValue", P, 4, 8, handleGetIoValue},
    {0x4020831e, "reserveIrqContext", P, 4, 4, handleReserveIrqContext},
    {0x4020831f, "unreserveIrqContext", P, 4, 4, handleUnreserveIrqContext},
    {0x40208320, "waitOnIrqs", P, 12, 12, handleWaitOnIrqs},
    {0x40208328, "releaseBuffer", P, 16, 4, handleReleaseBuffer},
    {0x40208329, "startFifo", P, 16, 4, handleStartFifo},
    {0x4020832a, "stopFifo", P, 16, 4, handleStopFifo},
    {0x4020832b, "waitForBytes", P, 32, 16, handleWaitForBytes},
    {0x4020832c, "releaseBytes", P, 32, 4, handleReleaseBytes},
    {0x4020832d, "unconfigureFifo", P, 16, 4, handleUnconfigureFifo},
    {0x4020832e, "configureBuffer", P, 56, 4, handleConfigureBuffer},
    {0x40208332, "writeFlashImage", P, 16, 4, handleWriteFlashImage},
    {0x40208333, "setFlashValue", P, 8, 4, handleSetFlashValue},
    {0x80208334, "getFlashValue", P, 4, 8, handleGetFlashValue},
    {0x40208335, "clearFlashImage", P, 4, 4, handleClearFlashImage},
    {0x8020833c, "queryP2pFifo", P, 8, 8, acceptRequest},
    {0x40200200, "malenoPavitRequest0", P, 16, 4, acceptRequest},
    {0x40200201, "malenoPavitRequest1", P, 8, 4, acceptRequest},
    {0x40200202, "malenoPavitRequest2", P, 32, 4, acceptRequest},
    {0x40200203, "malenoPavitRequest3", P, 8, 4, acceptRequest},
    {0x80203400, "readMemory", P, 24, 4, acceptRequest},
    {0x40203401, "writeMemory", P, 24, 4, acceptRequest},
    {0x80203500, "getZeruValue", P, 4, 8, acceptRequest},
    {0x80203600, "readMalenoValue", P, 12, 8, acceptRequest},
    {0x40203601, "writeMalenoValue", P, 16, 4, acceptRequest},
    {0x80203700, "getKemFlag", P, 4, 8, acceptRequest},
    {0x80203701, "getKemValue", P, 4, 8, acceptRequest},

    {0x208000, "getRoutingValue", R, 4, 8, acceptRequest},
    {0x208001, "calculateRoute", R, 56, 12, handleCalculateRoute},
    {0x208002, "destroyRoute", R, 8, 4, handleDestroyRoute},
    {0x208003, "reserveRoute", R, 24, 8, handleReserveRoute},
    {0x208004, "programRoute", R, 8, 4, handleProgramRoute},
    {0x208005, "unreserveRoute", R, 8, 4, handleUnreserveRoute},
    {0x208006, "unprogramRoute", R, 8, 4, handleUnprogramRoute},
    {0x208007, "getRouteTerminalPath", R, 24, 8, handleGetRouteTerminalPath},
    {0x208008, "getTopographyName", R, 16, 4, handleGetTopographyName},
    {0x20800A, "resetTerminal", R, 12, 4, handleResetTerminal},
    {0x20800B, "calculateResetTerminal", R, 24, 8, handleCalculateResetTerminal},
};

// Rows by (interface, number) in an open-addressed table built at compile
// time, so that a request finds its row in a probe or two.
constexpr std::size_t kIndexSlots = 256;
// At least half the slots stay empty. That keeps probe runs short, and it is also what ends the
// loops in buildIndex and findRequest, neither of which counts its steps.
static_assert(std::size(kRequests) * 2 <= kIndexSlots);

// Multiplies modulo 2^32 and keeps the top eight bits, giving 0 to 255: the shift of 24 belongs to
// a kIndexSlots of 256 and must change with it. On the product interface number 1 gives
// 0x9E3779B1, so slot 158, and number 2 gives 0x3C6EF362, so slot 60. Routing numbers are mixed
// with a constant first, so that equal numbers on the two interfaces hash from different keys.
constexpr std::size_t slotOf(Interface interface, std::uint32_t number) {
  const std::uint32_t key = number ^ (interface == Interface::routing ? 0x5BD1E995u : 0u);
  return (key * 0x9E3779B1u) >> 24;
}

struct RequestIndex {
  std::array<const RequestSpec*, kIndexSlots> rows{};
};

// A row whose slot is taken moves on to the next free one, wrapping from 255 to 0. Of two rows
// with the same interface and number, only the earlier could be found.
constexpr RequestIndex buildIndex() {
  RequestIndex index;
  for (const RequestSpec& spec : kRequests) {
    std::size_t slot = slotOf(spec.interface, spec.number);
    while (index.rows[slot]) slot = (slot + 1) % kIndexSlots;
    index.rows[slot] = &spec;
  }
  return index;
}

constexpr RequestIndex kIndex = buildIndex();

}  // namespace

std::span<const RequestSpec> requestTable() { return kRequests; }

// The argument must refer to a row of kRequests itself: the position comes from its address, so a
// copy gives no meaningful result.
std::size_t requestRow(const RequestSpec& spec) { return static_cast<std::size_t>(&spec - kRequests); }

const RequestSpec* findRequest(Interface interface, std::uint32_t number) {
  for (std::size_t slot = slotOf(interface, number);; slot = (slot + 1) % kIndexSlots) {
    const RequestSpec* row = kIndex.rows[slot];
    // An empty slot ends the search with null, since buildIndex would have put the row there.
    // Slots holding another number or interface are passed over.
    if (!row || (row->number == number && row->interface == interface)) return row;
  }
}

}  // namespace cvsim::model
