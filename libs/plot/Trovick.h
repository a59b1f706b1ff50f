/* Trovick: redraws samples at another vertical scale (WaveZoomV), plots waveforms into a caller's
 * 32-bit bitmap, and keeps an intensity-graded (hit-count) display.
 *
 * The program loads the library by name (libTrovick.so beside the program) and binds each function
 * at its first call. Integers travel in 32-bit arguments; where a value is 16-bit by nature only its
 * low 16 bits are read. No function reports anything or allocates anything for the caller.
 *
 * Buffers the drawing functions use, all the caller's:
 * - bitmap: rows of 32-bit pixels, top-down, `stride` bytes a row; the pixel of row r and column c
 *   lies at byte r * stride + 4 * c. Every drawing function except PlotXY draws on the library's
 *   surface of TROVICK_ROWS rows by TROVICK_COLS columns (the grade buffer's size), so the bitmap
 *   holds TROVICK_ROWS rows of stride bytes; pixels outside the surface, or beyond stride / 4
 *   columns, are never written.
 * - grade buffer: TROVICK_ROWS rows of TROVICK_COLS unsigned 32-bit hit counts, row-major.
 * Rows come from sample values; a row or column outside these sizes is left out of the drawing. */
#ifndef TELLOVANCE_TROVICK_H
#define TELLOVANCE_TROVICK_H

#include <stdint.h>

#define TROVICK_API __attribute__((visibility("default")))

#define TROVICK_ROWS 540
#define TROVICK_COLS 660
#define TROVICK_GRADE_BYTES (TROVICK_ROWS * TROVICK_COLS * 4)

#ifdef __cplusplus
extern "C" {
#endif

/* The window record of PlotGrade, PlotDXO and PlotStop; it matches the outputs of Kandrel's
 * devGetStopScrWave64. Only the low 16 bits of the four column fields are read. */
typedef struct PlotWindow {
  uint32_t firstIndex;     /* first and last sample index, inclusive */
  uint32_t lastIndex;
  int32_t firstSampleCol;  /* columns of the first and the last sample */
  int32_t lastSampleCol;
  int32_t firstDrawCol;    /* first and last column to draw */
  int32_t lastDrawCol;
} PlotWindow;

/* Re-scales count sample bytes taken at acqScale volts/div and acqOffset volts to viewScale and
 * viewOffset: dst[i] in 0..height*255/200 with height*125/200 at the centre (height is 16-bit;
 * invert 1 turns the trace upside down). Nothing is written when count < 1, viewScale rounds to
 * 0 mV/div, or a scale or offset gives no whole number. */
TROVICK_API void WaveZoomV(const uint8_t* src, uint16_t* dst, uint8_t invert, int32_t height,
                           int32_t count, float viewScale, float viewOffset, float acqScale,
                           float acqOffset);

/* Fills table[0..127] with baseColour ramped from brightness (0.1..1.0) to full brightness and sets
 * the single drawing colour's index (brightness * 128, at most 127). */
TROVICK_API void SetColorTable(uint32_t* table, uint32_t baseColour, float brightness);

/* Empties the grade buffer (TROVICK_GRADE_BYTES bytes) and forgets the largest count. */
TROVICK_API void ClrGrade(uint32_t* grade);

/* Counts samples[firstIndex..lastIndex] into the grade buffer, on the window's sample columns
 * (taken as unsigned 16-bit). */
TROVICK_API void PlotGrade(const uint16_t* samples, uint32_t* grade, const PlotWindow* window,
                           int32_t unused);

/* Colours every pixel of the surface by its cell's count against maxCount: the first of the seven
 * grade colours whose threshold (maxCount / 64, / 32 ... maxCount) is not below the count; a cell
 * above maxCount leaves its pixel alone. */
TROVICK_API void CopyGrade(const uint32_t* grade, uint32_t* bitmap, int32_t stride,
                           uint32_t maxCount);

/* Draws columns firstCol..lastCol (16-bit; at most 661) from pairs of rows, two per column from
 * pairs[0] on, joined from column to column. */
TROVICK_API void PlotVect(const int16_t* pairs, uint32_t* bitmap, uint32_t colour, int32_t stride,
                          int32_t firstCol, int32_t lastCol);

/* Plots count (16-bit) points xs[i], ys[i] as an X-Y picture centred in a bitmap of width by height
 * pixels (16-bit, unsigned), height rows of stride bytes. */
TROVICK_API void PlotXY(const int16_t* xs, const int16_t* ys, int32_t count, uint32_t* bitmap,
                        int32_t stride, int32_t width, int32_t height, uint32_t colour);

/* Persistence display: adds the frame in slot frameIndex of a ring of 17 slots of frameLength
 * values (17 * frameLength values in all) to the grade buffer, first taking out the oldest once 17
 * frames have come, and recolours the cells it touched. Reads only the slots' values for the
 * window's draw columns that lie inside a slot. */
TROVICK_API void PlotDXO(const uint16_t* frames, uint32_t* bitmap, const uint32_t* table,
                         int32_t stride, uint32_t* grade, int32_t unused, int32_t frameIndex,
                         int32_t frameCount, int32_t frameLength, const PlotWindow* window,
                         uint8_t dots);

/* Draws samples[firstIndex..lastIndex] of a stopped record: intensity columns when there are more
 * than two samples a column, otherwise a trace (dots = 1: dots) in table[intensity index]. Like
 * Kandrel's WaveZoom the trace may also read the samples just before and after the window, so
 * samples holds the record from firstIndex - 1 (when above 0) to lastIndex + 1. */
TROVICK_API void PlotStop(const uint16_t* samples, uint32_t* bitmap, const uint32_t* table,
                          int32_t stride, const PlotWindow* window, uint8_t dots);

/* The library also exports its own "WaveZoom", which shares Kandrel's name and arguments but has
 * no result; it is reached by looking it up in this library, so it is not declared here. */
typedef void (*TrovickWaveZoomFn)(const uint16_t* src, uint16_t* dst, int32_t start, int32_t end,
                                  int32_t firstCol, int32_t lastCol, int32_t totalCols);

#ifdef __cplusplus
}  /* extern "C" */
#endif

#endif
