// Wave items from arbitrary Data Sheet bytes drawn at an arbitrary zoom with arbitrary options:
// the renderer must stay within the item's arrays and the picture, and end.
// Input: a zoom byte, an option byte, then the bytes of a Data Sheet file.
// ctest-labels: wave
// fuzz-max-len: 65536 (a Wave item whose sample blocks fill their 6,201 positions)
#include <QBuffer>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "sheet/DataSheetFile.h"
#include "support/GuiApplication.h"
#include "support/SheetTablesReset.h"
#include "wave/WaveRender.h"

namespace {

tv::SheetTables& Tables() {
  static auto tables = std::make_unique<tv::SheetTables>();
  return *tables;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  tvfuzz::EnsureGuiApplication();
  // A zoom of the box's list, or any one up to past the 1000% cap.
  static constexpr double kZooms[8] = {0.01, 0.5, 1, 1.5, 2, 2.5, 3.7, 5};
  const double zoom = data[0] & 0x80 ? (data[0] & 0x7F) / 12.0 : kZooms[data[0] & 7];
  const std::uint8_t options = data[1];
  QByteArray bytes(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  tv::SheetTables& tables = Tables();
  tv::ReadSheet(in, tables);
  tv::WaveDrawContext context;
  context.onWord = QStringLiteral("ON");
  context.linkEModel = options >> 7;
  for (int i = 0; i < tables.WaveCount && i < tv::kWaveSlots; ++i) {
    tv::WaveItem& item = tables.WaveItems[static_cast<std::size_t>(i)];
    item.ColourDisplay = options & 1;
    item.GridOn = options & 2;
    item.SplitDisplay = options & 4;
    switch ((options >> 5) & 3) {
      case 1: item.YtMode = true; break;
      case 2: item.XyMode = true, item.YtMode = item.RollMode = false; break;
      case 3: item.RollMode = true; break;
      default: break;
    }
    tv::WaveCursors cursors;
    cursors.XOn = options & 8;
    cursors.YOn = options & 16;
    const QImage picture = tv::RenderWave(item, zoom, cursors, context);
    if (picture.isNull()) __builtin_trap();
  }
  tvfuzz::ResetTables(tables);
  return 0;
}
