// Arbitrary bytes as a Data Sheet file: the reader must refuse or read them without reading or
// writing outside its tables.
// ctest-labels: sheet
#include <QBuffer>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "sheet/DataSheetFile.h"

namespace {

// One set of tables for every input, put back to its start after each: only the items an input
// announced are touched, so a short input costs what its bytes cost, not a fresh set of tables.
tv::SheetTables& Tables() {
  static auto tables = std::make_unique<tv::SheetTables>();
  return *tables;
}

template <typename Items>
void ResetItems(Items& items, int count) {
  for (int i = 0; i < count && i < static_cast<int>(items.size()); ++i) items[static_cast<std::size_t>(i)] = {};
}

void Reset(tv::SheetTables& t) {
  ResetItems(t.WaveItems, t.WaveCount);
  ResetItems(t.MeasureItems, t.MeasureCount);
  ResetItems(t.DataItems, t.DataCount);
  ResetItems(t.RecordItems, t.RecordCount);
  ResetItems(t.MemoryWaveItems, t.MemoryWaveCount);
  t.WaveCount = t.MeasureCount = t.DataCount = t.RecordCount = t.MemoryWaveCount = 0;
  t.DataSheetName.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  tv::SheetTables& tables = Tables();
  if (tv::ReadSheet(in, tables) == tv::SheetReadStatus::Ok) {
    // What was read must write back without trouble.
    QByteArray out;
    QBuffer sink(&out);
    sink.open(QIODevice::WriteOnly);
    tv::WriteSheet(tables, false, sink);
  }
  Reset(tables);
  return 0;
}
