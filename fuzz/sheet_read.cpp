// Arbitrary bytes as a Data Sheet file: the reader must refuse or read them without reading or
// writing outside its tables, and no count it leaves may pass the most items of its kind (a count
// past its table's slots would put its items into the next table, which no sanitizer sees); only a
// refusal for that count may hold one. What it reads writes back, and that file reads to the same
// tables as the writer files them (a replaying Record item with frames as paused, the logic flag
// of the link, a carriage return inside a text as a blank; a value that is no number, such as a
// NaN, compares only as written), and writes the same file again.
// ctest-labels: sheet
// fuzz-max-len: 200000 (a Wave Data item of 17,000 rows, the most a sheet may hold)
#include <QBuffer>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "sheet/DataSheetFile.h"
#include "support/Check.h"
#include "support/SheetTablesReset.h"

namespace {

// Two sets of tables for every input, each put back to its start after it.
tv::SheetTables& Tables(int which) {
  static auto tables = std::make_unique<tv::SheetTables[]>(2);
  return tables[which];
}

tv::SheetReadStatus Read(const QByteArray& bytes, tv::SheetTables& t) {
  QBuffer in;
  in.setData(bytes);
  in.open(QIODevice::ReadOnly);
  return tv::ReadSheet(in, t);
}

template <class Items>
bool SameItems(const Items& a, const Items& b, int count) {
  for (int i = 0; i < count; ++i)
    if (!(a[static_cast<std::size_t>(i)] == b[static_cast<std::size_t>(i)])) return false;
  return true;
}

// Whether `again` holds what `t` held, as the writer files it. A NaN has no one value to compare
// and a carriage return inside a text goes out as a blank: for them the written file alone counts.
bool SameTables(tv::SheetTables& t, const tv::SheetTables& again, const QByteArray& input, const QByteArray& file) {
  if (file.contains("\nnan\r") || file.contains("\n-nan\r")) return true;
  for (qsizetype at = input.indexOf('\r'); at >= 0; at = input.indexOf('\r', at + 1))
    if (at + 1 == input.size() || input[at + 1] != '\n') return true;
  for (int i = 0; i < t.WaveCount; ++i) t.WaveItems[static_cast<std::size_t>(i)].LaModel = false;
  for (int i = 0; i < t.RecordCount; ++i) {
    tv::RecordItem& r = t.RecordItems[static_cast<std::size_t>(i)];
    if (r.ReplayState == 0 && r.HasFrames) r.ReplayState = 1;
  }
  return t.DataSheetName == again.DataSheetName && SameItems(t.WaveItems, again.WaveItems, t.WaveCount) &&
         SameItems(t.MeasureItems, again.MeasureItems, t.MeasureCount) &&
         SameItems(t.DataItems, again.DataItems, t.DataCount) &&
         SameItems(t.RecordItems, again.RecordItems, t.RecordCount) &&
         SameItems(t.MemoryWaveItems, again.MemoryWaveItems, t.MemoryWaveCount);
}

QByteArray Written(const tv::SheetTables& t) {
  QByteArray out;
  QBuffer sink(&out);
  sink.open(QIODevice::WriteOnly);
  tvfuzz::Check(tv::WriteSheet(t, false, sink));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tv::SheetTables& tables = Tables(0);
  const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const tv::SheetReadStatus status = Read(input, tables);
  if (status != tv::SheetReadStatus::CountTooLarge)
    for (tv::ItemKind k : tv::kFileKindOrder) tvfuzz::Check(tables.Count(k) >= 0 && tables.Count(k) <= tv::MaxItems(k));
  if (status == tv::SheetReadStatus::Ok) {
    const QByteArray file = Written(tables);
    tv::SheetTables& again = Tables(1);
    tvfuzz::Check(Read(file, again) == tv::SheetReadStatus::Ok);
    for (tv::ItemKind k : tv::kFileKindOrder) tvfuzz::Check(again.Count(k) == tables.Count(k));
    tvfuzz::Check(Written(again) == file);
    tvfuzz::Check(SameTables(tables, again, input, file));
    tvfuzz::ResetTables(again);
  }
  tvfuzz::ResetTables(tables);
  return 0;
}
