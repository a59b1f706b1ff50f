/* Ombrevo: turns the instrument's screen image, one byte a pixel, into 32-bit colour values.
 *
 * The program loads the library by name (libVQ4400_Ombrevo.so beside the program). A pixel byte
 * holds red in bits 7-6, green in bits 5-3 and blue in bits 2-0; its colour value has red in the
 * lowest byte: red level to bits 7-6, green to bits 15-13, blue to bits 23-21, every other bit 0.
 * Both functions convert src[0..count-1] into dst[0..count-1], write nothing when count < 1, and
 * return 0. TransMono converts exactly as TransClr does. */
#ifndef TELLOVANCE_OMBREVO_H
#define TELLOVANCE_OMBREVO_H

#include <stdint.h>

#define OMBREVO_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

OMBREVO_API uint8_t TransClr(const uint8_t* src, int32_t count, uint32_t* dst);
OMBREVO_API uint8_t TransMono(const uint8_t* src, int32_t count, uint32_t* dst);

#ifdef __cplusplus
}  /* extern "C" */
#endif

#endif
