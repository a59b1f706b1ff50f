// Arbitrary bytes as a Data Sheet file: the reader must refuse or read them without reading or
// writing outside its tables, and no count it leaves may pass the most items of its kind (a count
// past its table's slots would put its items into the next table, which no sanitizer sees); only a
// refusal for that count may hold one. What it reads writes back, and that file reads to the same
// tables as the writer files them (a replaying Record item with frames as paused, the logic flag
// of the link, a carriage return inside a text as a blank; a value that is no number, such as a
// NaN, compares only as written), and writes the same file again.
// ctest-labels: sheet
// fuzz-max-len: 200000 (a Wave Data item of its most, 17,000 rows; the Memory Wave records longer
// than such inputs make, up to past 2,100,001 points, are fuzzed by sheet_memwave_read)
#include <cstddef>
#include <cstdint>

#include "sheet/DataSheetFile.h"
#include "support/Check.h"
#include "support/SheetFiles.h"
#include "support/SheetTablesReset.h"

namespace {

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tv::SheetTables& tables = tvfuzz::SheetTablesSet(0);
  const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const tv::SheetReadStatus status = tvfuzz::ReadSheetBytes(input, tables);
  if (status != tv::SheetReadStatus::CountTooLarge)
    for (tv::ItemKind k : tv::kFileKindOrder) tvfuzz::Check(tables.Count(k) >= 0 && tables.Count(k) <= tv::MaxItems(k));
  if (status == tv::SheetReadStatus::Ok) {
    const QByteArray file = tvfuzz::WrittenSheet(tables);
    tv::SheetTables& again = tvfuzz::SheetTablesSet(1);
    tvfuzz::Check(tvfuzz::ReadSheetBytes(file, again) == tv::SheetReadStatus::Ok);
    for (tv::ItemKind k : tv::kFileKindOrder) tvfuzz::Check(again.Count(k) == tables.Count(k));
    tvfuzz::Check(tvfuzz::WrittenSheet(again) == file);
    tvfuzz::Check(SameTables(tables, again, input, file));
    tvfuzz::ResetTables(again);
  }
  tvfuzz::ResetTables(tables);
  return 0;
}
