// Arbitrary bytes as a memory-wave file, opened as the window opens one (a file read block by
// block, unbuffered): the reader refuses it or gives a record, the same as from the file's bytes
// in memory, which is then taken into an item, put on the screen (with and without pyramids),
// drawn and hit-tested, all without reading or writing outside the arrays.
// ctest-labels: memwave
// fuzz-max-len: 2100002 (a file past the reader's 2,100,001-byte buffer)
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/UiService.h"
#include "memwave/MemoryWaveRender.h"
#include "memwave/ScreenData.h"
#include "memwave/WaveformFile.h"

namespace {

// Field by field; CH2's own sample rate is read from any file but checked only under ALTERNATION,
// so a plain file may carry one that is not a number, in both records alike.
bool Same(tv::WaveformFileRecord a, tv::WaveformFileRecord b) {
  if (std::isnan(a.AltCh2SampleRate) && std::isnan(b.AltCh2SampleRate)) a.AltCh2SampleRate = b.AltCh2SampleRate = 0;
  return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char name[] = "fuzz_memwave_read";
  static char* argv[] = {name, nullptr};
  static QApplication* app = qApp ? nullptr : new QApplication(argc, argv);
  (void)app;
  // A library that cannot be loaded is reported through the message service: never a real box.
  static tv::ScriptedUi ui;
  static const bool scripted = (tv::SetUi(&ui), true);
  (void)scripted;
  static QTemporaryDir dir;
  QFile file(dir.filePath(QStringLiteral("fuzz.wfm")));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) != static_cast<qint64>(size))
    __builtin_trap();
  file.close();
  tv::WaveformParse parse;
  if (file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) parse = tv::ReadWaveformFile(file);
  file.close();
  const tv::WaveformParse inMemory = tv::ParseWaveformFile(std::span<const std::uint8_t>(data, size));
  if (parse.refusal != inMemory.refusal || parse.record.has_value() != inMemory.record.has_value() ||
      (parse.record && !Same(*parse.record, *inMemory.record)))
    __builtin_trap();
  if (!parse.record) return 0;
  tv::MemoryWaveItem item;
  item.ColourDisplay = item.GridOn = true;
  tv::TakeOverWaveformFile(item, std::move(*parse.record), QStringLiteral("fuzz.wfm"));
  tv::MemoryWaveItem plain = item;
  tv::ScreenPyramids pyramids;
  pyramids.Build(item);
  tv::ComputeScreenData(item, 3, &pyramids);
  tv::ComputeScreenData(plain, 3);
  if (item.Ch1ScreenData != plain.Ch1ScreenData || item.Ch2ScreenData != plain.Ch2ScreenData ||
      item.LaScreenData != plain.LaScreenData)
    __builtin_trap();  // the pyramid must give the libraries' values
  tv::MemoryWaveLook look;
  look.Zoom = 1.0;
  const QImage image = tv::RenderMemoryWave(item, look);
  (void)image;
  tv::HitState hit;
  for (float x : {20.f, 100.f, 175.f, 324.f})
    for (float y : {30.f, 125.f, 222.f}) tv::HitTestChannels(item, 1.0, x, y, hit);
  return 0;
}
