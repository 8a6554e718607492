// The routing interface's kernel requests: number, input record, output record
// and the source line each reports the driver's status at.
#pragma once

#include <cstddef>
#include <cstdint>

#include "objects/codegen/cvmalenoostrau/tRequest.h"

// Ties each named field to its kernel offset at compile time; a moved field breaks the build and
// not the request.
#define CV_RECORD_FIELD_AT(record, field, offset) static_assert(offsetof(record, field) == (offset))

namespace nCVMALENOOSTRAU_24_0::routingRequests {

// Declared again in this namespace, apart from the record of the same name in productRequests, so
// both headers can be included together.
struct StatusOut {
  int32_t driverStatus{};
};
static_assert(sizeof(StatusOut) == 4);

struct U32Out {
  uint32_t value{};
  int32_t driverStatus{};
};
static_assert(sizeof(U32Out) == 8);
CV_RECORD_FIELD_AT(U32Out, driverStatus, 4);

struct CallerStatusIn {
  int32_t callerStatus{};
};
static_assert(sizeof(CallerStatusIn) == 4);

// Serves destroyRoute, programRoute, unreserveRoute and unprogramRoute, which differ in their
// request number but not in their input.
struct RouteIn {
  uint32_t route{};
  int32_t callerStatus{};
};
static_assert(sizeof(RouteIn) == 8);
CV_RECORD_FIELD_AT(RouteIn, callerStatus, 4);

// Passes three arrays by address, each with a 32-bit element count or capacity behind it. The
// reserved word after seedCount brings destinations to 24. After destinationCount, modifierFlags
// fills the same gap, and callerStatus does so after resultCapacity, giving 56 bytes without
// unnamed padding.
struct CalculateRouteIn {
  uint64_t sessionId{};
  uint64_t seeds{};
  uint32_t seedCount{};
  uint32_t reserved{};
  uint64_t destinations{};
  uint32_t destinationCount{};
  uint32_t modifierFlags{};
  uint64_t results{};
  uint32_t resultCapacity{};
  int32_t callerStatus{};
};
static_assert(sizeof(CalculateRouteIn) == 56);
CV_RECORD_FIELD_AT(CalculateRouteIn, seeds, 8);
CV_RECORD_FIELD_AT(CalculateRouteIn, seedCount, 16);
CV_RECORD_FIELD_AT(CalculateRouteIn, destinations, 24);
CV_RECORD_FIELD_AT(CalculateRouteIn, destinationCount, 32);
CV_RECORD_FIELD_AT(CalculateRouteIn, modifierFlags, 36);
CV_RECORD_FIELD_AT(CalculateRouteIn, results, 40);
CV_RECORD_FIELD_AT(CalculateRouteIn, resultCapacity, 48);
CV_RECORD_FIELD_AT(CalculateRouteIn, callerStatus, 52);

// Holds only the outcome and a count; the routes themselves go to the array at the input's results
// address.
struct CalculateRouteOut {
  uint32_t result{};
  uint32_t routeCount{};
  int32_t driverStatus{};
};
static_assert(sizeof(CalculateRouteOut) == 12);
CV_RECORD_FIELD_AT(CalculateRouteOut, routeCount, 4);
CV_RECORD_FIELD_AT(CalculateRouteOut, driverStatus, 8);

// An array the driver fills: reserveRoute's conflicts, getRouteTerminalPath's ids.
struct ArrayIn {
  uint32_t key{};
  // Pads the 32-bit key so that the array address starts at offset 8.
  uint32_t reserved{};
  uint64_t array{};
  uint32_t capacity{};
  int32_t callerStatus{};
};
static_assert(sizeof(ArrayIn) == 24);
CV_RECORD_FIELD_AT(ArrayIn, array, 8);
CV_RECORD_FIELD_AT(ArrayIn, capacity, 16);
CV_RECORD_FIELD_AT(ArrayIn, callerStatus, 20);

// The name comes back through buffer, which is why getTopographyName has only a status as its
// output.
struct TopographyNameIn {
  uint64_t buffer{};
  uint32_t size{};
  int32_t callerStatus{};
};
static_assert(sizeof(TopographyNameIn) == 16);
CV_RECORD_FIELD_AT(TopographyNameIn, size, 8);
CV_RECORD_FIELD_AT(TopographyNameIn, callerStatus, 12);

struct ResetTerminalIn {
  uint32_t terminalId{};
  // Takes a full word here, unlike the one-byte flags of RouteSeed and RouteResult, so
  // callerStatus follows at 8 without reserved bytes.
  uint32_t floating{};
  int32_t callerStatus{};
};
static_assert(sizeof(ResetTerminalIn) == 12);
CV_RECORD_FIELD_AT(ResetTerminalIn, floating, 4);
CV_RECORD_FIELD_AT(ResetTerminalIn, callerStatus, 8);

// The 64-bit sessionId makes the size a multiple of eight. The fields up to callerStatus end at
// 20, so a reserved word follows the status and completes 24 bytes.
struct CalculateResetTerminalIn {
  uint64_t sessionId{};
  uint32_t terminalId{};
  uint32_t floating{};
  int32_t callerStatus{};
  uint32_t reserved{};
};
static_assert(sizeof(CalculateResetTerminalIn) == 24);
CV_RECORD_FIELD_AT(CalculateResetTerminalIn, terminalId, 8);
CV_RECORD_FIELD_AT(CalculateResetTerminalIn, floating, 12);
CV_RECORD_FIELD_AT(CalculateResetTerminalIn, callerStatus, 16);

// The request table.
using getRoutingValue = tRequest<0x208000, CallerStatusIn, U32Out, 65>;
using calculateRoute = tRequest<0x208001, CalculateRouteIn, CalculateRouteOut, 101>;
using destroyRoute = tRequest<0x208002, RouteIn, StatusOut, 129>;
using reserveRoute = tRequest<0x208003, ArrayIn, U32Out, 158>;
using programRoute = tRequest<0x208004, RouteIn, StatusOut, 184>;
using unreserveRoute = tRequest<0x208005, RouteIn, StatusOut, 210>;
using unprogramRoute = tRequest<0x208006, RouteIn, StatusOut, 236>;
using getRouteTerminalPath = tRequest<0x208007, ArrayIn, U32Out, 265>;
using getTopographyName = tRequest<0x208008, TopographyNameIn, StatusOut, 292>;
using resetTerminal = tRequest<0x20800A, ResetTerminalIn, StatusOut, 319>;
using calculateResetTerminal = tRequest<0x20800B, CalculateResetTerminalIn, U32Out, 349>;

}  // namespace nCVMALENOOSTRAU_24_0::routingRequests

#undef CV_RECORD_FIELD_AT
