#pragma once
// The instrument's waveform-record file (".rcd"): a 56-byte header, then a zlib stream whose
// inflated bytes are the frames, 1024 screen bytes a frame. ReadRecordFile turns the bytes of a
// file into what a Record item takes over, or into the reason it is refused; it never touches
// an item, so a refused file changes nothing held.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <cstdint>

#include "model/RecordItem.h"

namespace tv {

constexpr int kRecordHeaderSize = 56;
constexpr std::uint16_t kRecordMagic = 0xBABA;
// The reader holds at most this many bytes of the file, and inflates to at most as many.
constexpr qsizetype kRecordBufferSize = 2'000'001;

// The header fields the reader interprets (all little-endian in the file).
struct RecordFileHeader {
  std::uint16_t Magic = 0;
  std::uint32_t ChannelCode = 0;  // 0 CH1, 1 CH2, 2 the channel named by the selector
  std::uint32_t Selector = 0;     // with code 2: non-zero CH2, zero CH1
  std::int16_t First = 0, Last = 0;
  std::uint8_t Ch1On = 0;
  std::int32_t Ch1MicroVolts = 0;
  std::int16_t Ch1OffsetPoints = 0;
  std::uint8_t Ch2On = 0;
  std::int32_t Ch2MicroVolts = 0;
  std::int16_t Ch2OffsetPoints = 0;
  std::uint32_t TimeDivLow = 0;   // time/div in picoseconds, low word unsigned, high word signed
  std::int32_t TimeDivHigh = 0;
  std::uint32_t DelayLow = 0;     // trigger delay in picoseconds, same form
  std::int32_t DelayHigh = 0;
};

// The header from the first 56 bytes (missing bytes read as zero).
RecordFileHeader RecordHeaderFromBytes(QByteArrayView bytes);

enum class RecordRefusal {
  None,
  FormatError,      // "The file format is error!": bad magic (also an unreadable file)
  UtilityFail,      // "File utility fail!": the stream fails, is cut short or inflates too large
  ChannelInvalid,   // "The channel's data is invalid!": channel off, unknown, or no whole frame
};

// What an item takes over from a file that parsed.
struct RecordContent {
  QString Channel;               // "CH1" or "CH2"
  QList<std::int16_t> Samples;   // rows 0..199, whole frames only
  std::int16_t LastFrame = 0;    // frames held; the first is always 1
  QString TimeDiv, Delay, VoltDiv, Offset;
};

// The instrument's byte of the top screen row, as the link holds it after connecting.
constexpr int kRecordTopByte = 25;

// ParseRecordHeader: the channel check, the rows and the texts from a header and its inflated
// bytes, each byte taken as a row below `topByte`. Returns -1 (content untouched) when the
// channel's data are invalid, else 0.
int ParseRecordHeader(const RecordFileHeader& header, QByteArrayView data, RecordContent& content,
                      int topByte = kRecordTopByte);

struct RecordReadResult {
  RecordRefusal Refusal = RecordRefusal::None;
  RecordContent Content;
};

// The whole reading of a file's bytes (of which only the first kRecordBufferSize count).
RecordReadResult ReadRecordFile(QByteArrayView fileBytes, int topByte = kRecordTopByte);

// The message text of a refusal in the current language (empty for None).
QString RecordRefusalText(RecordRefusal refusal);

// Puts parsed content into an item: samples, channel, texts, frames 1..last, frame 1 current.
void TakeOverRecord(RecordItem& item, RecordContent&& content);

}  // namespace tv
