/* The three functions a host resolves by name after loading the plugin. This
   header compiles as C and as C++; the device list they hand out is a C++
   object (IDeviceList.h). */
#ifndef CVMALENOOSTRAU_PLUGIN_ENTRY_POINTS_H
#define CVMALENOOSTRAU_PLUGIN_ENTRY_POINTS_H

#include <stdint.h>

#ifdef __cplusplus
namespace cvzeru {
class IDeviceList;
}
typedef cvzeru::IDeviceList cvzeru_DeviceList;
extern "C" {
#else
typedef struct cvzeru_DeviceList cvzeru_DeviceList;
#endif

/* Each answers a status code (0 success, negative error, positive warning;
   names in statusCodes.h). Balance every successful initialisation with one
   finalisation; release every device list before the last finalisation. */
int32_t cvzeru_initializePlugin(void);
/* Only interface version 0 is served. The caller owns the list and ends it
   with its release. */
int32_t cvzeru_getPluginInterface(int32_t interfaceVersion, cvzeru_DeviceList** list);
int32_t cvzeru_finalizePlugin(void);

typedef int32_t (*cvzeru_InitializePluginFunction)(void);
typedef int32_t (*cvzeru_GetPluginInterfaceFunction)(int32_t, cvzeru_DeviceList**);
typedef int32_t (*cvzeru_FinalizePluginFunction)(void);

#define CVZERU_INITIALIZE_PLUGIN_SYMBOL "cvzeru_initializePlugin"
#define CVZERU_GET_PLUGIN_INTERFACE_SYMBOL "cvzeru_getPluginInterface"
#define CVZERU_FINALIZE_PLUGIN_SYMBOL "cvzeru_finalizePlugin"

#ifdef __cplusplus
}

namespace cvzeru {

using InitializePluginFunction = cvzeru_InitializePluginFunction;
using GetPluginInterfaceFunction = cvzeru_GetPluginInterfaceFunction;
using FinalizePluginFunction = cvzeru_FinalizePluginFunction;

constexpr const char* kInitializePluginSymbol = CVZERU_INITIALIZE_PLUGIN_SYMBOL;
constexpr const char* kGetPluginInterfaceSymbol = CVZERU_GET_PLUGIN_INTERFACE_SYMBOL;
constexpr const char* kFinalizePluginSymbol = CVZERU_FINALIZE_PLUGIN_SYMBOL;

}  // namespace cvzeru
#endif

#endif
