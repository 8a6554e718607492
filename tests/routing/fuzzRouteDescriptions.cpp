// Feeds arbitrary texts to the readers of seeds, destinations and modifiers.
// The input is split at the first two NUL bytes into the three texts. The
// terminals come from an in-memory session, so no board is needed.
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

#include "cvfoskra/routeInputs.h"
#include "cvfoskra/topographyInfo.h"
#include "errors/exception.h"

namespace {

// Ignores the attribute name it is asked for: any string is the terminal's name, any number its id
// and any flag false. The status argument is left untouched, so a lookup here reports no error.
class FixedTerminals : public cvtrevo::TerminalIteratorInterface {
 public:
  void next() override { ++index_; }
  bool isEnd() override { return index_ >= cvfosk::kPxiTriggerRouting.terminalCount; }
  const char* getStringAttribute(const char*, cverr::Status&) override { return terminal().name; }
  bool getBoolAttribute(const char*, cverr::Status&) override { return false; }
  uint32_t getU32Attribute(const char*, cverr::Status&) override { return terminal().id; }
  void resetTerminal(const char*, cverr::Status&) override {}

 private:
  // Has no bounds check. Attributes may be read only while isEnd() is false, because at
  // terminalCount the index is already past the table.
  const cvfosk::TerminalRecord& terminal() const { return cvfosk::kPxiTriggerRouting.terminals[index_]; }
  uint64_t index_ = 0;
};

class InMemorySession : public cvtrevo::RoutingAdaptorSessionInterface {
 public:
  void getHandledConstraints(char**) override {}
  uint32_t calculateRoute(const char*, const char*, const char*, char**) override { return 0; }
  void reserveRoute(uint32_t, char**) override {}
  void programRoute(uint32_t) override {}
  void unprogramRoute(uint32_t) override {}
  void unreserveRoute(uint32_t) override {}
  void beginExceptionalRouteDestruction() override {}
  void destroyRoute(uint32_t) override {}
  void getRouteTerminalPath(uint32_t, char**) override {}
  // Each call gives a fresh iterator at the first terminal. The session keeps no pointer to it, so
  // the caller has to delete it.
  cvtrevo::TerminalIteratorInterface* getAllTerminals() override { return new FixedTerminals; }
  uint32_t calculateResetTerminal(cvtrevo::TerminalIteratorInterface*, const char*) override { return 0; }
};

// Cuts the next text off the front and moves `data` behind it, so successive calls walk the input.
// The bytes "a", NUL, "b" give "a", then "b", then an empty text.
std::string takeUntilNul(const uint8_t*& data, const uint8_t* end) {
  const uint8_t* start = data;
  while (data < end && *data != 0) ++data;
  std::string text(reinterpret_cast<const char*>(start), static_cast<size_t>(data - start));
  // Skips the NUL only when one was found. Otherwise `data` stays at `end` and later calls give
  // empty texts.
  if (data < end) ++data;
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* end = data + size;
  const std::string seeds = takeUntilNul(data, end);
  const std::string destinations = takeUntilNul(data, end);
  const std::string modifiers = takeUntilNul(data, end);
  InMemorySession session;
  // Each reader has its own try block, so a refused text does not keep the next reader from
  // running. An exception of another type is not caught and ends the run.
  try {
    cvfosk::readSeeds(session, seeds.c_str());
  } catch (const cverr::ExceptionBase&) {
  }
  try {
    cvfosk::readDestinations(session, destinations.c_str());
  } catch (const cverr::ExceptionBase&) {
  }
  try {
    cvfosk::readModifiers(modifiers.c_str());
  } catch (const cverr::ExceptionBase&) {
  }
  return 0;
}
