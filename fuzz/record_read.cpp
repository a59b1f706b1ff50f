// Arbitrary bytes as a waveform-record file, read as the Record window reads one (its first
// 2,000,001 bytes, at the link's top-row byte): the reader must refuse them or take them over
// without reading past the inflated frames, and the frames of what it took must draw, as the
// window draws them: the first frame whole, then a replay stepping to the last frame and back
// over the window's cached plot, each step the same picture as that frame drawn whole and changed
// only where it says.
// ctest-labels: record
// fuzz-max-len: 2000002 (a file past the reader's 2,000,001-byte buffer)
#include <QImage>
#include <QRegion>
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "link/VQ4400Cmd.h"
#include "record/RecordDraw.h"
#include "record/RecordFile.h"
#include "support/GuiApplication.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tvfuzz::EnsureGuiApplication();
  const QByteArrayView file(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  tv::RecordReadResult r = tv::ReadRecordFile(file.first(std::min(file.size(), tv::kRecordBufferSize)),
                                              tv::Link().WaveByteOffset);
  if (r.Refusal != tv::RecordRefusal::None) return 0;
  tv::RecordItem item;
  tv::TakeOverRecord(item, std::move(r.Content));
  if (item.LastFrame < 1 || item.Samples.size() != qsizetype{item.LastFrame} * tv::kRecordFrameSize) __builtin_trap();
  for (std::int16_t row : item.Samples)
    if (row < 0 || row > 199) __builtin_trap();

  // The window's picture, its cached plot and the trace drawn last, at a size of its own (the
  // scheme, the size and the status line's language follow the frame count, so that each is reached).
  item.HasFrames = true;
  item.ColourDisplay = item.LastFrame % 2;
  const QSize area = item.LastFrame % 3 == 0 ? QSize(120, 90) : QSize(700, 500);
  QImage picture;
  tv::GridCache grid;
  tv::DrawnPixels trace;
  const int middle = (item.LastFrame + 1) / 2;
  for (int frame : {1, int{item.LastFrame}, middle, 1}) {
    item.CurrentFrame = static_cast<std::int16_t>(frame);
    const QImage shown = picture.copy();  // a copy of its own: sharing would make the draw detach
    const QRegion changed = tv::DrawRecordFrameOver(picture, grid, item, area, trace);
    if (picture.size() != area || picture != tv::DrawRecordFrame(item, area)) __builtin_trap();
    // The window shows again only the area said to have changed: every other pixel must be as it was.
    if (shown.size() == picture.size())
      for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
          if (shown.pixel(x, y) != picture.pixel(x, y) && !changed.contains(QPoint(x, y))) __builtin_trap();
  }
  const QString counter = tv::RecordCounterText(item);
  const QImage status = tv::DrawRecordStatus(QSize(area.width(), 33), tv::RecordStatusWord(0, (item.LastFrame / 2) % 2), counter);
  if (status.isNull()) __builtin_trap();
  return 0;
}
