// The stand-in libraries, loaded the way the plugin loads them: by soname
// through LD_LIBRARY_PATH, which the test main points at the stand-ins.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "cvsim/control.h"
#include "cvsim/sandbox.h"
#include "cvsim/standins.h"

namespace {

// The status record's C layout: the code comes first.
struct Status {
  // Zero is success and the errors tested here are negative. The tests assign a fresh Status after
  // provoking an error, so that the next check for 0 starts from a cleared code.
  std::int32_t code = 0;
  std::uint32_t capacity = 0;
  void* reallocate = nullptr;
  char* json = nullptr;
};

// Owns one dlopen handle for its lifetime. Pointers obtained through get must not be called once
// the object is gone, since the library may then be unloaded.
class Library {
 public:
  // A name without a slash is searched for, LD_LIBRARY_PATH included; one with a slash is opened
  // as that path. RTLD_NOW makes unresolved symbols fail the load here, and RTLD_LOCAL keeps the
  // exports of same-named variants from serving other libraries.
  explicit Library(const std::string& name) : handle_(::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
  ~Library() {
    if (handle_) ::dlclose(handle_);
  }
  // A copy would close the same handle a second time.
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  bool loaded() const { return handle_ != nullptr; }
  // Null when the library lacks the symbol, which missing() relies on. The cast to F is unchecked,
  // so the caller has to spell the exact signature. Needs a loaded library: glibc takes a null
  // handle as RTLD_DEFAULT and searches the global scope.
  template <typename F>
  F get(const std::string& name) const {
    return reinterpret_cast<F>(::dlsym(handle_, name.c_str()));
  }

 private:
  void* handle_;
};

// Names without their prefix, which missing() puts in front. Their order matters too, because
// missing() reports absent names in this order.
const char* const kTrevoNames[] = {
    "createSession", "createRemoteSession", "createImmediateSession", "destroySession", "calculateRoute",
    "reserveRoute", "programRoute", "unprogramRoute", "unreserveRoute", "destroyRoute", "destroyImmediateRoute",
    "destroyAllImmediateRoutes", "destroyImmediateRoutesOnDevice", "destroyImmediateRoutesFromSource",
    "destroyImmediateRoutesToDest", "showRoute", "getRouteInfo", "DeviceContainer_begin", "DeviceIterator_next",
    "DeviceIterator_getTerminalContainer", "DeviceIterator_getDeviceName", "DeviceIterator_isEnd",
    "DeviceContainer_destroy", "getSystemChangeNumber", "hasTerminalInformationChanged", "getRoutableDevices",
    "getTerminalNamesAndAttributesForDevice", "destroyStringArray", "destroyString", "resetTerminal",
    "calculateResetTerminal", "validateTerminalURI", "areTerminalURIsEqual", "TerminalContainer_begin",
    "TerminalIterator_next", "TerminalIterator_isEnd", "TerminalContainer_destroy",
    "TerminalIterator_getStringAttribute", "TerminalIterator_getBoolAttribute", "RouteAttributes_new",
    "RouteAttributes_destroy", "RouteAttributes_getConstraints", "RouteAttributes_getSourceConstraints",
    "RouteAttributes_getDestinationConstraints", "RouteAttributes_setLifetime",
    "RouteAttributes_setCalculationTargetState", "RouteAttributes_setForceMultiDeviceRoute",
    "RouteAttributes_setOwnerName", "RouteConstraints_setBoolConstraint", "RouteConstraints_setStringConstraint",
    "RouteAttributes_getOptionalModifiers", "RouteAttributes_getRequiredModifiers",
    "RouteAttributes_getDestinationRequiredModifiers", "RouteModifiers_setBoolModifier",
    "RouteModifiers_setStringModifier", "initiateDeviceReset", "completeDeviceReset"};
// Pins the length, so an entry lost or added by accident fails the build instead of quietly
// changing what is covered.
static_assert(std::size(kTrevoNames) == 57);

const char* const kUlmoNames[] = {
    "openPXISession", "openChassisByNumber", "openSlotByNumber", "openDeviceByAddr", "openContainingItem",
    "getU32Attribute", "getStringAttribute", "getItemContainer", "duplicateItemContainer", "ItemIterator_begin",
    "ItemIterator_nextItem", "ItemIterator_end", "destroyItemContainer", "duplicate", "close",
    "waitForSessionInvalidation", "cancelWaitForInvalidation"};
static_assert(std::size(kUlmoNames) == 17);

// Returns the absent names with prefix, in list order. Taking the array by reference keeps its
// length, so one function serves both lists.
std::vector<std::string> missing(const Library& library, const char* prefix, auto& names) {
  std::vector<std::string> absent;
  for (const char* name : names)
    if (!library.get<void*>(std::string(prefix) + name)) absent.push_back(std::string(prefix) + name);
  return absent;
}

// Looks symbols up without calling them, so it shows that the names are exported but not that the
// signatures match.
TEST(Standins, ExportEveryEntryPoint) {
  Library trevo("libcvtrevoapi.so.1"), ulmo("libcvulmo.so.1"), p2p("libcvp2p.so");
  ASSERT_TRUE(trevo.loaded() && ulmo.loaded() && p2p.loaded()) << ::dlerror();
  EXPECT_TRUE(missing(trevo, "cvtrevoapi_", kTrevoNames).empty());
  EXPECT_TRUE(missing(ulmo, "cvulmo_", kUlmoNames).empty());
  EXPECT_NE(p2p.get<void*>("cvstreamuRegisterEndpointInternal"), nullptr);
  EXPECT_NE(p2p.get<void*>("cvstreamuUnregisterEndpointInternal"), nullptr);
}

struct VariantCase {
  const char* variant;
  const char* file;
  const char* prefix;
  // Full names in the order of the name list, since the vectors are compared as a whole: showRoute
  // has to stand before destroyString.
  std::vector<std::string> absent;
};

// Comparing the complete list of absent names catches both an entry point that should be gone and
// one lost in addition.
TEST(Standins, VariantsLackExactlyTheirEntryPoints) {
  const VariantCase cases[] = {
      {"trevo-no-showRoute", "libcvtrevoapi.so.1", "cvtrevoapi_", {"cvtrevoapi_showRoute", "cvtrevoapi_destroyString"}},
      {"trevo-no-completeDeviceReset", "libcvtrevoapi.so.1", "cvtrevoapi_", {"cvtrevoapi_completeDeviceReset"}},
      {"ulmo-no-cancelWaitForInvalidation", "libcvulmo.so.1", "cvulmo_", {"cvulmo_cancelWaitForInvalidation"}},
      {"ulmo-no-openSlotByNumber", "libcvulmo.so.1", "cvulmo_", {"cvulmo_openSlotByNumber"}},
  };
  for (const VariantCase& c : cases) {
    // The full path contains a slash, so the variant is opened instead of the regular library with
    // the same soname.
    Library library(cvsim::standinVariantDirectory(c.variant) + "/" + c.file);
    ASSERT_TRUE(library.loaded()) << c.variant << ": " << ::dlerror();
    // The two lists are arrays of different lengths and so of different types; the choice has to
    // be between two calls, not between two arrays.
    const auto absent = std::string(c.prefix) == "cvulmo_" ? missing(library, c.prefix, kUlmoNames)
                                                           : missing(library, c.prefix, kTrevoNames);
    EXPECT_EQ(absent, c.absent) << c.variant;
  }
  // Handled apart because p2p has no name list; its two symbols are looked up directly.
  Library noRegister(cvsim::standinVariantDirectory("p2p-no-register") + "/libcvp2p.so");
  ASSERT_TRUE(noRegister.loaded());
  EXPECT_EQ(noRegister.get<void*>("cvstreamuRegisterEndpointInternal"), nullptr);
  EXPECT_NE(noRegister.get<void*>("cvstreamuUnregisterEndpointInternal"), nullptr);
}

// Three directories times four files make twelve checks. No variant leaves out
// libcvrelocations.so.0, so it must be present in all three.
TEST(Standins, EachWithoutDirectoryHoldsEveryStandinButOne) {
  const std::string files[] = {"libcvtrevoapi.so.1", "libcvulmo.so.1", "libcvp2p.so", "libcvrelocations.so.0"};
  const std::pair<const char*, const char*> variants[] = {
      {"without-trevoapi", "libcvtrevoapi.so.1"}, {"without-ulmo", "libcvulmo.so.1"}, {"without-p2p", "libcvp2p.so"}};
  for (const auto& [variant, leftOut] : variants) {
    for (const std::string& file : files) {
      const bool present = std::filesystem::exists(cvsim::standinVariantDirectory(variant) + "/" + file);
      EXPECT_EQ(present, file != leftOut) << variant << "/" << file;
    }
  }
}

// Session a takes a trigger line through calculate, reserve and program; b is refused the line
// until a has undone those steps, then gets it.
TEST(Trevo, RoutesConflictWhileAnotherSessionHoldsTheirTerminal) {
  Library trevo("libcvtrevoapi.so.1");
  auto createSession = trevo.get<std::uint64_t (*)(Status*)>("cvtrevoapi_createSession");
  auto destroySession = trevo.get<void (*)(std::uint64_t)>("cvtrevoapi_destroySession");
  auto calculate = trevo.get<std::uint32_t (*)(std::uint64_t, const char*, const char*, void*, Status*)>(
      "cvtrevoapi_calculateRoute");
  using RouteCall = void (*)(std::uint64_t, std::uint32_t, Status*);
  auto reserve = trevo.get<RouteCall>("cvtrevoapi_reserveRoute");
  auto program = trevo.get<RouteCall>("cvtrevoapi_programRoute");
  auto unprogram = trevo.get<RouteCall>("cvtrevoapi_unprogramRoute");
  auto unreserve = trevo.get<RouteCall>("cvtrevoapi_unreserveRoute");
  auto destroy = trevo.get<RouteCall>("cvtrevoapi_destroyRoute");

  Status status;
  const std::uint64_t a = createSession(&status), b = createSession(&status);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, a);
  const char* trig3 = "/PXI1Slot2/PXI_Trig3";
  const std::uint32_t route = calculate(a, trig3, trig3, nullptr, &status);
  reserve(a, route, &status);
  program(a, route, &status);
  ASSERT_EQ(status.code, 0);

  // The conflict already shows when b calculates, before any reserve.
  calculate(b, trig3, trig3, nullptr, &status);
  EXPECT_EQ(status.code, -89137);
  status = {};
  // A different line does not conflict. The route is kept for the end, where it has to be gone
  // along with its session.
  const std::uint32_t other = calculate(b, "/PXI1Slot2/PXI_Trig4", "/PXI1Slot2/PXI_Trig4", nullptr, &status);
  EXPECT_EQ(status.code, 0);
  // The route exists and is still held, but by a; handles are only good in the session that
  // calculated them.
  reserve(b, route, &status);  // not b's route
  EXPECT_EQ(status.code, -52005);

  status = {};
  // Undone in the reverse order of calculate, reserve, program.
  unprogram(a, route, &status);
  unreserve(a, route, &status);
  destroy(a, route, &status);
  ASSERT_EQ(status.code, 0);
  const std::uint32_t again = calculate(b, trig3, trig3, nullptr, &status);
  // Leaves b holding the line without releasing it, which sets up the check after destroySession.
  reserve(b, again, &status);
  EXPECT_EQ(status.code, 0);

  // A session's routes go with it.
  destroySession(b);
  // Succeeds only if destroying b also released the reservation it still had on this line.
  calculate(a, trig3, trig3, nullptr, &status);
  EXPECT_EQ(status.code, 0);
  // Refused with the same code as another session's route above.
  destroy(a, other, &status);
  EXPECT_EQ(status.code, -52005);
  destroySession(a);
}

// Follows items from session to device to containing slot, and changes the boards in between to
// show that lookups use the current configuration and not a copy taken when the session was
// opened.
TEST(Ulmo, AnswersChassisAndSlotFromTheBoardConfig) {
  Library ulmo("libcvulmo.so.1");
  auto openSession = ulmo.get<std::uint64_t (*)(std::uint32_t, Status*)>("cvulmo_openPXISession");
  auto openDevice = ulmo.get<std::uint64_t (*)(std::uint64_t, const std::uint32_t*, Status*)>("cvulmo_openDeviceByAddr");
  auto containing = ulmo.get<std::uint64_t (*)(std::uint64_t, std::uint32_t, Status*)>("cvulmo_openContainingItem");
  auto u32 = ulmo.get<std::uint32_t (*)(std::uint64_t, std::uint32_t, Status*)>("cvulmo_getU32Attribute");
  auto close = ulmo.get<void (*)(std::uint64_t)>("cvulmo_close");
  auto invalidate = ulmo.get<cvulmosim_invalidateSessions_t>("cvulmosim_invalidateSessions");
  auto openItems = ulmo.get<cvulmosim_openItemCount_t>("cvulmosim_openItemCount");

  Status status;
  const std::uint64_t session = openSession(0, &status);
  ASSERT_EQ(status.code, 0);
  // Attribute 0 of a session reads 1 while it is valid; after invalidate() below it reads 0.
  EXPECT_EQ(u32(session, 0, &status), 1u);

  // The second element is the PCI bus number. Board1 sits on bus 4, so this address finds it.
  const std::uint32_t board1[4] = {0, 4, 0, 0};
  const std::uint64_t device = openDevice(session, board1, &status);
  ASSERT_EQ(status.code, 0);
  // On a device, 0x1000 answers the chassis and 0x2008 the slot. The added board below confirms
  // it: its location {7, 9, 0x33} comes back as 7 and 9.
  EXPECT_EQ(u32(device, 0x1000, &status), 1u);
  EXPECT_EQ(u32(device, 0x2008, &status), 3u);
  EXPECT_EQ(u32(device, 0x3000, &status), 4u);
  // Attribute 0x2005 is asked of the containing item, not of the device. It carries the slot
  // attribute: 0 for board1, 0x33 for the added board.
  const std::uint64_t slot = containing(device, 2, &status);
  EXPECT_EQ(u32(slot, 0x2005, &status), 0u);
  EXPECT_EQ(status.code, 0);

  const std::uint32_t nowhere[4] = {0, 0x55, 0, 0};
  openDevice(session, nowhere, &status);
  EXPECT_EQ(status.code, -52006);

  // A board added while running, in chassis 7 slot 9.
  cvsim::BoardConfig added = cvsim::defaultBoard(9);
  added.name = "pxiAdded";
  added.pxi = cvsim::PxiLocation{7, 9, 0x33};
  cvsim::addBoard(added);
  status = {};
  const std::uint32_t addedAddress[4] = {0, 12, 0, 0};
  const std::uint64_t addedDevice = openDevice(session, addedAddress, &status);
  EXPECT_EQ(u32(addedDevice, 0x1000, &status), 7u);
  EXPECT_EQ(u32(addedDevice, 0x2008, &status), 9u);
  const std::uint64_t addedSlot = containing(addedDevice, 2, &status);
  EXPECT_EQ(u32(addedSlot, 0x2005, &status), 0x33u);
  EXPECT_EQ(status.code, 0);
  cvsim::removeBoard("pxiAdded");
  // Removal and a changed bus number are seen as well.
  status = {};
  // The session is the one opened before the board came and went, so the address must stop
  // resolving without a new session.
  openDevice(session, addedAddress, &status);
  EXPECT_EQ(status.code, -52006);
  // Moving the board from bus 4 to bus 40 changes only its address: it opens at 40, still reports
  // slot 3, and no longer answers at 4.
  cvsim::setBusProperty("board1", "pciBusNumber", cvsim::numberProperty(40));
  const std::uint32_t moved[4] = {0, 40, 0, 0};
  status = {};
  const std::uint64_t movedDevice = openDevice(session, moved, &status);
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(u32(movedDevice, 0x2008, &status), 3u);
  status = {};
  openDevice(session, board1, &status);
  EXPECT_EQ(status.code, -52006);
  // Boards outlive the test, so the bus number is put back for whatever runs next.
  cvsim::setBusProperty("board1", "pciBusNumber", cvsim::numberProperty(4));

  invalidate();
  EXPECT_EQ(u32(session, 0, &status), 0u);
  // Invalidation does not close anything; all six items still need their close. The count of 0
  // afterwards also shows that the failed openDevice calls left no item open.
  for (std::uint64_t item : {session, device, slot, addedDevice, addedSlot, movedDevice}) close(item);
  EXPECT_EQ(openItems(), 0u);
}

// Plays the device's side of a stream: the library calls these methods during registration and
// keeps the results in the record the test reads.
class Endpoint : public nCVP2P::iEndpointSession {
 public:
  std::int32_t queryP2pFifo(std::uint32_t* value) override {
    *value = 0x5005;
    return 0;
  }
  // Answers in two steps: with null formats it only reports how many there are, then it fills the
  // caller's array, which must have room for one.
  std::int32_t getStreamFormats(nCVP2P::StreamFormat* formats, std::int32_t* count) override {
    if (!formats) {
      *count = 1;
      return 0;
    }
    // The second and fourth values come back in the test as sizeInBits 12 and isSigned 1.
    formats[0] = {16, 12, 4, 1};
    *count = 1;
    return 0;
  }
  // The reserved methods answer an error, and registration is still expected to return 0.
  std::int32_t reserved2() override { return -63193; }
  std::int32_t reserved3() override { return -63193; }
  std::int32_t reserved4() override { return -63193; }
};

TEST(P2p, RegistrationCallsTheEndpointBack) {
  Library p2p("libcvp2p.so");
  auto registerEndpoint = p2p.get<std::int32_t (*)(nCVP2P::iEndpointSession*, std::uint32_t*)>(
      "cvstreamuRegisterEndpointInternal");
  auto unregisterEndpoint = p2p.get<std::int32_t (*)(std::uint32_t)>("cvstreamuUnregisterEndpointInternal");
  auto count = p2p.get<cvp2psim_endpointCount_t>("cvp2psim_endpointCount");
  auto info = p2p.get<cvp2psim_endpointInfo_t>("cvp2psim_endpointInfo");

  // The library keeps the pointer, not a copy, as record.endpoint shows; the object must live
  // until it is unregistered.
  Endpoint endpoint;
  std::uint32_t id = 0;
  ASSERT_EQ(registerEndpoint(&endpoint, &id), 0);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(count(), 1u);
  cvp2psim_EndpointInfo record{};
  ASSERT_TRUE(info(id, &record));
  EXPECT_EQ(record.endpoint, &endpoint);
  EXPECT_EQ(record.queryValue, 0x5005u);
  EXPECT_EQ(record.formatCount, 1);
  EXPECT_EQ(record.format.sizeInBits, 12u);
  EXPECT_EQ(record.format.isSigned, 1u);
  // The refused call gets the same id variable. The unregister below still uses it, so a failing
  // registration must leave it unchanged.
  EXPECT_EQ(registerEndpoint(nullptr, &id), -52005);

  EXPECT_EQ(unregisterEndpoint(id), 0);
  EXPECT_EQ(count(), 0u);
  // An id is good for one unregister; the second finds nothing and fails.
  EXPECT_EQ(unregisterEndpoint(id), -52006);
}

}  // namespace
