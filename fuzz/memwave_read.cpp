// Arbitrary bytes as a memory-wave file: the reader refuses them or gives a record, which is then
// taken into an item, put on the screen (with and without pyramids), drawn and hit-tested, all
// without reading or writing outside the arrays.
// ctest-labels: memwave
#include <QApplication>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/UiService.h"
#include "memwave/MemoryWaveRender.h"
#include "memwave/ScreenData.h"
#include "memwave/WaveformFile.h"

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
  tv::WaveformParse parse = tv::ParseWaveformFile(std::span<const std::uint8_t>(data, size));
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
