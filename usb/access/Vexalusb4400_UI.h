#ifndef VEXALUSB4400_UI_H
#define VEXALUSB4400_UI_H
/* The USB access library: finds the instruments that the Vexalusb driver attaches, exchanges
 * test-and-measurement class bulk messages with them and issues class and vendor control requests.
 * Flat C exports; results are 1 for success and 0 for failure. Every call opens the device it
 * needs and closes it again before it returns.
 *
 * ReadUSB: `*size` carries the capacity of `data` in bytes on entry and the message's announced
 * payload size (TransferSize) on return, 0 when no header was read. A message longer than the
 * capacity is read to its end, only the first `capacity` bytes are stored, and the call fails. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VEXALUSB_UI_EXPORT __attribute__((visibility("default")))

VEXALUSB_UI_EXPORT int32_t GetDeviceNum(void);
VEXALUSB_UI_EXPORT uint8_t WriteUSB(int32_t dev, int32_t msgId, int32_t tag, uint32_t size, const uint8_t* data);
VEXALUSB_UI_EXPORT uint8_t ReadUSB(int32_t dev, uint32_t* size, uint8_t* data);
VEXALUSB_UI_EXPORT uint8_t Vendor_Request_Read(int32_t dev, int32_t request, int32_t value, int32_t index,
                                               int32_t length, uint8_t* data);
VEXALUSB_UI_EXPORT uint8_t Vendor_Request_Write(int32_t dev, int32_t request, int32_t value, int32_t index,
                                                int32_t length);
VEXALUSB_UI_EXPORT uint8_t Class_Request_Read(int32_t dev, int32_t request, int32_t value, int32_t index,
                                              int32_t length, uint8_t* data, int32_t recipient);
VEXALUSB_UI_EXPORT uint8_t Class_Request_Write(int32_t dev, int32_t request, int32_t value, int32_t index,
                                               int32_t length, int32_t recipient);

/* The library's one message box ("Transfer protocols erros ouccrs,...") reaches the user through
 * this callback, which the program registers. Without one the text goes to standard error. */
typedef void (*VexalusbMessageBoxCallback)(const char* text, const char* title);
VEXALUSB_UI_EXPORT void RegisterMessageBoxCallback(VexalusbMessageBoxCallback callback);

/* The bulk transfers of every call run on the driver's worker thread. While one runs, the calling
 * thread is in `wait(ready, context)`, which returns once ready(context) is non-zero (it may handle
 * the caller's events meanwhile; calls into this library made from there fail at once, and
 * GetDeviceNum gives the count it found last); the worker calls `wake()` each time a transfer has
 * ended. Without a registered wait the calling thread blocks until the transfer's end. */
typedef int32_t (*VexalusbReadyProc)(void* context);
typedef void (*VexalusbWaitCallback)(VexalusbReadyProc ready, void* context);
typedef void (*VexalusbWakeCallback)(void);
VEXALUSB_UI_EXPORT void RegisterWaitCallback(VexalusbWaitCallback wait, VexalusbWakeCallback wake);

/* Types of the exports, for callers that bind them by name. */
typedef int32_t (*GetDeviceNumProc)(void);
typedef uint8_t (*WriteUSBProc)(int32_t, int32_t, int32_t, uint32_t, const uint8_t*);
typedef uint8_t (*ReadUSBProc)(int32_t, uint32_t*, uint8_t*);
typedef uint8_t (*Vendor_Request_ReadProc)(int32_t, int32_t, int32_t, int32_t, int32_t, uint8_t*);
typedef void (*RegisterMessageBoxCallbackProc)(VexalusbMessageBoxCallback);
typedef void (*RegisterWaitCallbackProc)(VexalusbWaitCallback, VexalusbWakeCallback);

#ifdef __cplusplus
}
#endif

#endif
