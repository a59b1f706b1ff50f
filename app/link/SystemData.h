#pragma once
// The instrument's 116-byte display-state block (the reply to ":SYSTEM:DATA?"), little-endian,
// as a record with its named fields. `Bytes` keeps the block whole, the bytes without a field
// included, so that a copy passes on exactly what the instrument sent.

#include <array>
#include <cstdint>
#include <span>

#include "model/TransferBuffers.h"

namespace tv {

struct SystemData {
  std::int16_t ScreenFirst = 0;   // 0: first and last screen column of the trace window
  std::int16_t ScreenLast = 0;    // 2
  std::int16_t AltCh1First = 0;   // 4: the same per channel under the alternating trigger
  std::int16_t AltCh1Last = 0;    // 6
  std::int16_t AltCh2First = 0;   // 8
  std::int16_t AltCh2Last = 0;    // 10
  std::uint8_t RollActive = 0;    // 12
  std::uint8_t Ch1Shown = 0;      // 13
  std::uint8_t Ch2Shown = 0;      // 14
  std::uint8_t MathShown = 0;     // 15
  std::uint8_t MathOperator = 0;  // 16: 2 product, 3 FFT
  float Single20 = 0;             // 20: carried and filed
  std::int16_t MathMarkerRow = 0; // 24
  float MathVoltDiv = 0;          // 28
  std::int16_t Word32 = 0;        // 32: carried and filed
  std::uint8_t FftShown = 0;      // 34
  std::uint8_t MathLowerHalf = 0; // 35
  std::uint8_t Byte36 = 0;        // 36: carried and filed
  std::uint8_t FftFullScreen = 0; // 37
  std::uint8_t FftScaleDb = 0;    // 38
  float FftVrmsDiv = 0;           // 40
  std::int16_t Word44 = 0;        // 44: carried and filed
  std::int16_t FftDbDiv = 0;      // 46
  float Single48 = 0;             // 48: carried and filed
  std::int16_t FftMarkerRow = 0;  // 52
  float FftHzDiv = 0;             // 56
  std::int16_t FftZoomCode = 0;   // 60
  float Single64 = 0;             // 64: carried and filed
  std::int16_t FftPosition = 0;   // 68
  std::uint8_t LaShown = 0;       // 70
  std::uint16_t LaMask = 0;       // 72: bit n = channel Dn shown
  std::array<std::int16_t, 16> LaRows{};  // 74..104
  std::uint8_t LaSelected = 0;    // 106
  std::uint8_t LaHeightLow = 0;   // 107
  std::uint8_t LaHeightHigh = 0;  // 108
  std::int16_t Word110 = 0;       // 110: the Memory Wave viewer's logic window, first column
  std::int16_t Word112 = 0;       // 112: and last column
  std::array<std::uint8_t, kSystemDataSize> Bytes{};
};

// The record of a block; a shorter block fills only its own bytes (the rest stay 0).
SystemData DecodeSystemData(std::span<const std::uint8_t> block);
// The block of a record: `Bytes` with every named field written over it.
std::array<std::uint8_t, kSystemDataSize> EncodeSystemData(const SystemData& data);

}  // namespace tv
