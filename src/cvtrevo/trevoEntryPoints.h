// The entry points of the route-configuration client "libcvtrevoapi.so.1" in
// table order: X(name, Name, result, (parameters), (arguments)). The symbol is
// "cvtrevoapi_" + name. A word is a 64-bit pointer, handle or integer.
#pragma once

#include <cstdint>

namespace cvtrevoapi {
using Word = uint64_t;
}

// A shape is two parenthesised groups with a comma between them: the parameter list and the
// argument list. A row must pass it by its macro name, because the groups written out would count
// as two arguments of X. CVTREVO_EXPAND later gets the expanded shape in one more pair of
// parentheses and picks one group, here (cvtrevoapi::Word a) or (a).
#define CVTREVO_W1 (cvtrevoapi::Word a), (a)
// For createRemoteSession this gives the declaration createRemoteSession(cvtrevoapi::Word a,
// cvtrevoapi::Word b) and the forwarded call ending in (a, b). The names in both groups must
// agree, since the second is placed in a body where the first declares the parameters.
#define CVTREVO_W2 (cvtrevoapi::Word a, cvtrevoapi::Word b), (a, b)
// The shape also forms the function type to which the stored void* is cast. The compiler cannot
// compare that type with the library's function, so a wrong number or type of parameters builds
// without complaint and makes the call undefined.
#define CVTREVO_W3 (cvtrevoapi::Word a, cvtrevoapi::Word b, cvtrevoapi::Word c), (a, b, c)
// Pointers have no implicit conversion to a word, so callers must cast them to the integer
// themselves before the call.
#define CVTREVO_W4 (cvtrevoapi::Word a, cvtrevoapi::Word b, cvtrevoapi::Word c, cvtrevoapi::Word d), (a, b, c, d)
// The longest shape, used by calculateRoute alone. A function with more parameters needs a new
// shape with both groups extended alike.
#define CVTREVO_W5 \
  (cvtrevoapi::Word a, cvtrevoapi::Word b, cvtrevoapi::Word c, cvtrevoapi::Word d, cvtrevoapi::Word e), (a, b, c, d, e)
// The letters follow the parameters in order, U being a uint32_t. A larger value is narrowed at
// the call without an error: 0x100000002 arrives as 2.
#define CVTREVO_WUW (cvtrevoapi::Word a, uint32_t b, cvtrevoapi::Word c), (a, b, c)
// The bool in the middle turns every nonzero value into true, so 2 arrives as true. Using
// CVTREVO_W3 here would still compile at the call sites, because a bool converts to a word, but
// the library would be called through a different function type.
#define CVTREVO_WBW (cvtrevoapi::Word a, bool b, cvtrevoapi::Word c), (a, b, c)
// Takes four parameters like CVTREVO_W4, with a bool in third place. The two setBool rows for
// constraints and modifiers use this shape, while their setString counterparts pass a word there.
// Mixing the two up compiles, so check the third parameter when adding a row.
#define CVTREVO_WWBW (cvtrevoapi::Word a, cvtrevoapi::Word b, bool c, cvtrevoapi::Word d), (a, b, c, d)

// The results of the entry points the system calls are the client's; the
// others are passed on as a word.
#define CVTREVO_ENTRY_POINTS(X)                                                      \
  X(createSession, CreateSession, cvtrevoapi::Word, CVTREVO_W1)                      \
  X(createRemoteSession, CreateRemoteSession, cvtrevoapi::Word, CVTREVO_W2)          \
  X(createImmediateSession, CreateImmediateSession, cvtrevoapi::Word, CVTREVO_W1)    \
  X(destroySession, DestroySession, void, CVTREVO_W1)                                \
  X(calculateRoute, CalculateRoute, uint32_t, CVTREVO_W5)                            \
  X(reserveRoute, ReserveRoute, void, CVTREVO_WUW)                                   \
  X(programRoute, ProgramRoute, void, CVTREVO_WUW)                                   \
  X(unprogramRoute, UnprogramRoute, void, CVTREVO_WUW)                               \
  X(unreserveRoute, UnreserveRoute, void, CVTREVO_WUW)                               \
  X(destroyRoute, DestroyRoute, void, CVTREVO_WUW)                                   \
  X(destroyImmediateRoute, DestroyImmediateRoute, cvtrevoapi::Word, CVTREVO_W4)      \
  X(destroyAllImmediateRoutes, DestroyAllImmediateRoutes, cvtrevoapi::Word, CVTREVO_W2) \
  X(destroyImmediateRoutesOnDevice, DestroyImmediateRoutesOnDevice, cvtrevoapi::Word, CVTREVO_W3) \
  X(destroyImmediateRoutesFromSource, DestroyImmediateRoutesFromSource, cvtrevoapi::Word, CVTREVO_W3) \
  X(destroyImmediateRoutesToDest, DestroyImmediateRoutesToDest, cvtrevoapi::Word, CVTREVO_W3) \
  X(showRoute, ShowRoute, cvtrevoapi::Word, CVTREVO_WUW)                             \
  X(getRouteInfo, GetRouteInfo, cvtrevoapi::Word, CVTREVO_WUW)                       \
  X(DeviceContainer_begin, DeviceContainer_begin, cvtrevoapi::Word, CVTREVO_W1)      \
  X(DeviceIterator_next, DeviceIterator_next, cvtrevoapi::Word, CVTREVO_W1)          \
  X(DeviceIterator_getTerminalContainer, DeviceIterator_getTerminalContainer, cvtrevoapi::Word, CVTREVO_W2) \
  X(DeviceIterator_getDeviceName, DeviceIterator_getDeviceName, cvtrevoapi::Word, CVTREVO_W2) \
  X(DeviceIterator_isEnd, DeviceIterator_isEnd, cvtrevoapi::Word, CVTREVO_W2)        \
  X(DeviceContainer_destroy, DeviceContainer_destroy, cvtrevoapi::Word, CVTREVO_W1)  \
  X(getSystemChangeNumber, GetSystemChangeNumber, cvtrevoapi::Word, CVTREVO_W2)      \
  X(hasTerminalInformationChanged, HasTerminalInformationChanged, cvtrevoapi::Word, CVTREVO_WUW) \
  X(getRoutableDevices, GetRoutableDevices, cvtrevoapi::Word, CVTREVO_W2)            \
  X(getTerminalNamesAndAttributesForDevice, GetTerminalNamesAndAttributesForDevice, cvtrevoapi::Word, CVTREVO_W4) \
  X(destroyStringArray, DestroyStringArray, cvtrevoapi::Word, CVTREVO_W1)            \
  X(destroyString, DestroyString, cvtrevoapi::Word, CVTREVO_W1)                      \
  X(resetTerminal, ResetTerminal, cvtrevoapi::Word, CVTREVO_W4)                      \
  X(calculateResetTerminal, CalculateResetTerminal, cvtrevoapi::Word, CVTREVO_W4)    \
  X(validateTerminalURI, ValidateTerminalURI, cvtrevoapi::Word, CVTREVO_W3)          \
  X(areTerminalURIsEqual, AreTerminalURIsEqual, cvtrevoapi::Word, CVTREVO_W4)        \
  X(TerminalContainer_begin, TerminalContainer_begin, cvtrevoapi::Word, CVTREVO_W1)  \
  X(TerminalIterator_next, TerminalIterator_next, cvtrevoapi::Word, CVTREVO_W1)      \
  X(TerminalIterator_isEnd, TerminalIterator_isEnd, cvtrevoapi::Word, CVTREVO_W2)    \
  X(TerminalContainer_destroy, TerminalContainer_destroy, cvtrevoapi::Word, CVTREVO_W1) \
  X(TerminalIterator_getStringAttribute, TerminalIterator_getStringAttribute, cvtrevoapi::Word, CVTREVO_W4) \
  X(TerminalIterator_getBoolAttribute, TerminalIterator_getBoolAttribute, cvtrevoapi::Word, CVTREVO_W4) \
  X(RouteAttributes_new, RouteAttributes_new, cvtrevoapi::Word, CVTREVO_W1)          \
  X(RouteAttributes_destroy, RouteAttributes_destroy, cvtrevoapi::Word, CVTREVO_W1)  \
  X(RouteAttributes_getConstraints, RouteAttributes_getConstraints, cvtrevoapi::Word, CVTREVO_W1) \
  X(RouteAttributes_getSourceConstraints, RouteAttributes_getSourceConstraints, cvtrevoapi::Word, CVTREVO_W1) \
  X(RouteAttributes_getDestinationConstraints, RouteAttributes_getDestinationConstraints, cvtrevoapi::Word, CVTREVO_W1) \
  X(RouteAttributes_setLifetime, RouteAttributes_setLifetime, cvtrevoapi::Word, CVTREVO_WUW) \
  X(RouteAttributes_setCalculationTargetState, RouteAttributes_setCalculationTargetState, cvtrevoapi::Word, CVTREVO_WUW) \
  X(RouteAttributes_setForceMultiDeviceRoute, RouteAttributes_setForceMultiDeviceRoute, cvtrevoapi::Word, CVTREVO_WBW) \
  X(RouteAttributes_setOwnerName, RouteAttributes_setOwnerName, cvtrevoapi::Word, CVTREVO_W3) \
  X(RouteConstraints_setBoolConstraint, RouteConstraints_setBoolConstraint, cvtrevoapi::Word, CVTREVO_WWBW) \
  X(RouteConstraints_setStringConstraint, RouteConstraints_setStringConstraint, cvtrevoapi::Word, CVTREVO_W4) \
  X(RouteAttributes_getOptionalModifiers, RouteAttributes_getOptionalModifiers, cvtrevoapi::Word, CVTREVO_W1) \
  X(RouteAttributes_getRequiredModifiers, RouteAttributes_getRequiredModifiers, cvtrevoapi::Word, CVTREVO_W1) \
  X(RouteAttributes_getDestinationRequiredModifiers, RouteAttributes_getDestinationRequiredModifiers, cvtrevoapi::Word, CVTREVO_W1) \
  X(RouteModifiers_setBoolModifier, RouteModifiers_setBoolModifier, cvtrevoapi::Word, CVTREVO_WWBW) \
  X(RouteModifiers_setStringModifier, RouteModifiers_setStringModifier, cvtrevoapi::Word, CVTREVO_W4) \
  X(initiateDeviceReset, InitiateDeviceReset, cvtrevoapi::Word, CVTREVO_W3)          \
  X(completeDeviceReset, CompleteDeviceReset, cvtrevoapi::Word, CVTREVO_W3)
