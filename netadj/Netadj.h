/* The exported entry points of the Netadj library, loaded by name at first call. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define NETADJ_EXPORT __attribute__((visibility("default")))

/* Progress text of a run, line pieces as they come. An empty text is a turn for the
   caller between pieces (every few milliseconds while the run works), on its thread. */
typedef void (*NetadjProgressCallback)(const char* text, void* user);
/* A message box of a run: its text and title. */
typedef void (*NetadjMessageCallback)(const char* text, const char* title, void* user);

/* Registers where progress and messages go. With none registered, progress goes
   nowhere and messages go to standard error. Null pointers unregister. */
NETADJ_EXPORT void vb_pktudj_set_callbacks(NetadjProgressCallback progress, NetadjMessageCallback message,
                                           void* user);

/* Adjusts a level or plan network: 0 when the run ended normally (listing written),
   255 when it failed. The coordinate path's first character is set to NUL when no
   coordinate file was written. The window handle is accepted and not used. */
NETADJ_EXPORT int16_t vb_pktudj(int32_t window, const char* dataPath, const char* listingPath,
                                char* coordinatePath, const char* workFolder, int16_t mode, int32_t unused1,
                                int32_t unused2, int16_t analysisOnly, int16_t knownPoints,
                                int16_t freeNetwork, int16_t optimiseOrder);

#ifdef __cplusplus
}
#endif
