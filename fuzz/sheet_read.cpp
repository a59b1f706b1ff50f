// Arbitrary bytes as a Data Sheet file: the reader must refuse or read them without reading or
// writing outside its tables.
// ctest-labels: sheet
// fuzz-max-len: 200000 (a Wave Data item of 17,000 rows, the most a sheet may hold)
#include <QBuffer>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "sheet/DataSheetFile.h"
#include "support/SheetTablesReset.h"

namespace {

tv::SheetTables& Tables() {
  static auto tables = std::make_unique<tv::SheetTables>();
  return *tables;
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
  tvfuzz::ResetTables(tables);
  return 0;
}
