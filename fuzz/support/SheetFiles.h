#pragma once
// Data Sheet files in memory for the sheet targets: sets of tables kept for every input, a read
// from bytes and the file the writer makes of a set of tables.
#include <QBuffer>
#include <QByteArray>
#include <cstddef>
#include <memory>

#include "sheet/DataSheetFile.h"
#include "Check.h"

namespace tvfuzz {

// Set `which` of two, made at the first input and kept (the tables are large); a target puts each
// set it used back to its start (ResetTables) after an input.
inline tv::SheetTables& SheetTablesSet(int which) {
  static auto tables = std::make_unique<tv::SheetTables[]>(2);
  return tables[which];
}

inline tv::SheetReadStatus ReadSheetBytes(const QByteArray& bytes, tv::SheetTables& t) {
  QBuffer in;
  in.setData(bytes);
  in.open(QIODevice::ReadOnly);
  return tv::ReadSheet(in, t);
}

// The file the writer makes of `t`; writing to memory never fails.
inline QByteArray WrittenSheet(const tv::SheetTables& t) {
  QByteArray out;
  QBuffer sink(&out);
  sink.open(QIODevice::WriteOnly);
  Check(tv::WriteSheet(t, false, sink));
  return out;
}

}  // namespace tvfuzz
