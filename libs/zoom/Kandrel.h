/* Kandrel: fits a window of a long stopped record onto the screen columns of the Memory Wave
 * viewer (analogue samples and 16-bit logic words) and works out which samples the window holds.
 *
 * The program loads the library by name (libKandrel.so beside the program) and binds each function
 * at its first call. Integers travel in 32-bit arguments; where a value is 16-bit by nature only its
 * low 16 bits are read. No function allocates anything for the caller, keeps state between calls or
 * reports anything beyond its result. Every function reads and writes only the buffer elements named
 * below for the arguments given; a call whose arguments name no such elements writes nothing. */
#ifndef TELLOVANCE_KANDREL_H
#define TELLOVANCE_KANDREL_H

#include <stdint.h>

#define KANDREL_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* Two values per screen column (positions 2c and 2c + 1) for the samples src[start..end] placed on
 * columns firstCol..lastCol of a screen totalCols columns wide (the three are 16-bit).
 * cols = lastCol - firstCol + 1. Returns 1 when written, 0 (nothing written) when the window holds
 * no sample or no column, start < 0, firstCol < 0 or lastCol >= totalCols.
 * - 2*cols samples: copied. More: per column the minimum and maximum in the time order in which
 *   they occur. One: repeated. Fewer: interpolated in 8.8 fixed point.
 * - Buffers: dst holds 2*totalCols + 1 values (the expansion also writes the position after the last
 *   column). src holds src[start..end]; in addition the expansion reads src[start - 1] when
 *   firstCol > 0 and start > 0 (lead-in from the sample before the window), and src[end + 1] when
 *   lastCol < totalCols - 1 (tail toward the sample after it). */
KANDREL_API int32_t WaveZoom(const uint16_t* src, uint16_t* dst, int32_t start, int32_t end,
                             int32_t firstCol, int32_t lastCol, int32_t totalCols);

/* Splits src[0..srcCount-1] into (outCount + 1) / 2 even groups and writes each group's AND and OR
 * of its words, from dst[0] on. Writes min(outCount, 2 * groups) values; nothing when srcCount or
 * outCount is below 1. */
KANDREL_API void LaWaveZoomOut(const uint16_t* src, uint16_t* dst, int32_t srcCount,
                               int32_t outCount);

/* Spreads src[0..srcCount-1] evenly over positions 2*firstCol..2*lastCol - 1 of a screen of
 * 2*totalCols positions; positions before take src[0], positions from 2*lastCol on the word after
 * the last one laid out. dst holds 2*totalCols values; nothing is written when srcCount < 1. */
KANDREL_API void LaWaveZoomIn(const uint16_t* src, uint16_t* dst, int32_t srcCount,
                              int32_t firstCol, int32_t lastCol, int32_t totalCols);

/* Repeats each of src[0..srcCount-1] about outCount / srcCount times from position 2*firstCol on,
 * while below 2*lastCol; positions before take src[0], positions from 2*lastCol to the end of dst
 * the closing word; a single word fills the whole of dst. dst holds outCount + 2*firstCol values
 * (outCount when firstCol < 0); nothing is written when srcCount or outCount is below 1. The third
 * argument is not used. */
KANDREL_API void LAZoomIn(const uint16_t* src, uint16_t* dst, int32_t unused, int32_t srcCount,
                          int32_t outCount, int32_t firstCol, int32_t lastCol);

/* Places a stopped record (depth samples at sampleRate, its middle sample at middleTime) on the
 * 300-column screen centred at centreTime with timePerDiv a division, the last tailSamples samples
 * left out, in whole picoseconds. Writes the first and last sample index on screen, the columns of
 * those samples and the first and last column the record covers; -1 for the three left results
 * when the record does not reach the left part of the screen and -2 for the right ones likewise.
 * A rate or time per division that gives no whole picosecond period, or times too large for 64-bit
 * picoseconds, give the off-screen results. Mode 2 writes nothing and returns the low 32 bits of
 * the excluded time (0 when it cannot be formed); other modes return 0. Null outputs are skipped. */
KANDREL_API int32_t devGetStopScrWave64(uint8_t mode, float sampleRate, int32_t depth,
                                        double centreTime, double middleTime, double timePerDiv,
                                        int32_t tailSamples, int32_t* firstIndex,
                                        int32_t* lastIndex, int16_t* firstSampleCol,
                                        int16_t* lastSampleCol, int16_t* firstDrawCol,
                                        int16_t* lastDrawCol);

/* The sum of two integers (wraps around like 32-bit arithmetic). */
KANDREL_API int32_t AddNum(int32_t a, int32_t b);

#ifdef __cplusplus
}  /* extern "C" */

/* Exported with their C++ names. */
KANDREL_API int fnKandrel();  /* 42 */
KANDREL_API extern int nKandrel;  /* 0; no function uses it */

class KANDREL_API CKandrel {
 public:
  CKandrel();
  CKandrel& operator=(const CKandrel& other);
};
#endif

#endif
