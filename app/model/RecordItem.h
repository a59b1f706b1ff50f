#pragma once
// One Record item: a waveform-record file replayed frame by frame, kept in the sheet's
// RecordItems table (5 slots).

#include <QList>
#include <QString>
#include <cstdint>

namespace tv {

constexpr int kRecordFrameSize = 1024;   // screen rows a frame
constexpr int kRecordFramesMax = 1953;   // whole frames in the largest inflated record

struct RecordItem {
  QString Name;
  QString FilePath;
  bool HasFrames = false;   // frames loaded and the replay started once
  bool FileOpened = false;
  bool ColourDisplay = false;
  QList<std::int16_t> Samples;  // rows 0..199, 1024 a frame, index 0 first
  QString Channel;              // "CH1" or "CH2"
  bool SpareFlag = false;
  std::int16_t FirstFrame = 0;
  std::int16_t LastFrame = 0;
  std::uint8_t ReplayState = 0;  // 0 replaying, 1 paused, 2 stopped
  std::int16_t CurrentFrame = 0;
  bool Cyclic = false;
  QString TimeDiv;
  QString Delay;
  QString VoltDiv;
  QString Offset;
  double ReplayInterval = 0.0;  // seconds a frame, 0.001..60
  QString StateText;                    // not filed

  bool operator==(const RecordItem&) const = default;
};

}  // namespace tv
