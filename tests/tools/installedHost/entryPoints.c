/* The entry points from C: initialise, ask for an interface version that is
   not served, finalise. */
#include <cvmalenoostrau/pluginEntryPoints.h>
#include <stdio.h>

int main(void) {
  cvzeru_DeviceList* list = NULL;
  int32_t code = cvzeru_initializePlugin();
  printf("initialised: %d\n", (int)code);
  if (code != 0) return 1;
  printf("interface 1: %d\n", (int)cvzeru_getPluginInterface(1, &list));
  return cvzeru_finalizePlugin() == 0 ? 0 : 1;
}
