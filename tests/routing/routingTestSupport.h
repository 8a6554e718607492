// Shared pieces of the routing adaptor tests.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "errors/status.h"

namespace routingtest {

inline constexpr const char* kBoard = "board0";
inline constexpr const char* kRoutingPath = "/dev/cv/board0\\routing_routing\\0";

// Request numbers of the routing interface.
inline constexpr uint32_t kCalculateRoute = 0x208001;
inline constexpr uint32_t kDestroyRoute = 0x208002;
inline constexpr uint32_t kReserveRoute = 0x208003;
inline constexpr uint32_t kProgramRoute = 0x208004;
inline constexpr uint32_t kGetRouteTerminalPath = 0x208007;
inline constexpr uint32_t kGetTopographyName = 0x208008;
inline constexpr uint32_t kResetTerminal = 0x20800A;
inline constexpr uint32_t kCalculateResetTerminal = 0x20800B;

// The caller's allocation function: realloc, remembering the last size asked for.
void* reallocateText(void* previous, uint64_t size);
uint64_t lastReallocateSize();
// One that never has memory.
void* refuseAllocation(void* previous, uint64_t size);

// A text handed out through a char**, freed with the test.
struct OutText {
  char* text = nullptr;
  ~OutText() { std::free(text); }
  char** operator&() { return &text; }
  std::string str() const { return text ? text : "<null>"; }
};

// The raw text of a report member, or "<absent>".
std::string memberText(const char* report, const char* name);
std::string memberText(const cverr::Status& status, const char* name);

// Little-endian bytes of a u32.
std::vector<uint8_t> le32(uint32_t value);

// Resets the simulated driver's routing state, injections and log.
void resetBoards();

}  // namespace routingtest
