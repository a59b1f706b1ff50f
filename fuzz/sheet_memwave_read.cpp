// A Data Sheet file holding one Memory Wave item with a record of any length, up to past the
// 2,100,001 points a waveform file can deliver, read whole: a few shape bytes pick the item's
// trigger mode, sources and point counts and how many rows the file lacks, and the rest of the
// input gives row texts, repeated to fill the rows, so that a short input makes a file of many
// megabytes. A count outside 0..2,100,001 is refused whatever rows follow; a file short of rows is
// refused as truncated; else every sample list of a source the item holds (under ALTERNATION
// both channels, and no logic) is its count long plus one (the logic words of a record past the LA
// window as many as the viewer reads, the rows filling only the window) and every other one stays
// empty; each holds the values of its rows where they stand in the writer's form of a number (or
// hold no digit at all, which reads as 0) and zeros past them; and the item writes a file that
// reads back to the same item.
// Input: a shape byte, two bytes for each of two counts, the rows missing (when the shape says
// so), then row texts separated by line feeds (a carriage return in one stays in its row).
// ctest-labels: sheet
// fuzz-max-len: 4096 (the six shape bytes and a few hundred row texts, cycled through the rows)
// fuzz-replay-runs: 40
#include <QByteArray>
#include <QList>
#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "sheet/DataSheetFile.h"
#include "support/Check.h"
#include "support/SheetFiles.h"
#include "support/SheetTablesReset.h"

namespace {

constexpr std::int64_t kLaWords = tv::kMemoryWaveLaWords;
constexpr std::int64_t kPointsMax = tv::kMemoryWavePointsMax;
constexpr std::size_t kShapeBytes = 6;
constexpr qsizetype kTextMax = 20;  // past the digits of any long long

// Counts about the reader's limits and a few small ones, which make most inputs quick; an input
// adds -128..127 to one of them, wrapping round at the ends of 32 bits.
constexpr std::int64_t kCountBases[16] = {0,        1,          2,         3,         100,      1000,
                                          4096,     65536,      -65536,    kLaWords,  2 * kLaWords,
                                          kPointsMax, 2 * kPointsMax, INT32_MIN, INT32_MAX / 2, INT32_MAX};

std::int32_t CountOf(std::uint8_t base, std::uint8_t offset) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(kCountBases[base % 16] + static_cast<std::int8_t>(offset)));
}

bool InRange(std::int64_t n) { return n >= 0 && n <= kPointsMax; }

// What the input makes of the item.
struct Shape {
  bool alternation;
  std::array<bool, 3> has;  // CH1, CH2, LA
  std::int32_t first;       // the point count, or CH1's under ALTERNATION
  std::int32_t second;      // CH2's under ALTERNATION
  bool CountsOk() const { return InRange(first) && (!alternation || InRange(second)); }
};

// The value a row text must read as, or kUnsure where the reader's leniency decides: the writer's
// form of a number (a minus sign and digits) reads as its value where an int16 holds it and as 0
// past that, a text without a digit as 0.
constexpr int kUnsure = INT_MIN;

int ValueOf(std::string_view s) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (std::none_of(s.begin(), s.end(), digit)) return 0;
  const bool negative = s.front() == '-';
  s.remove_prefix(negative);
  if (!std::all_of(s.begin(), s.end(), digit)) return kUnsure;
  while (s.size() > 1 && s.front() == '0') s.remove_prefix(1);
  if (s.size() > 5) return 0;
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  if (negative) v = -v;
  return v >= INT16_MIN && v <= INT16_MAX ? v : 0;
}

// Where a sample list's values stand among the rows: from row `first` on, every `stride`th,
// `rows` of them, in a list `size` long (0 for a list the reader does not fill, left empty).
struct Column {
  const QList<std::int16_t>* list;
  std::int64_t first = 0, stride = 1, rows = 0, size = 0;
};

// The lists of `m` as the shape lays them out, counts taken as `n1` and `n2`.
std::array<Column, 3> Layout(const Shape& s, std::int64_t n1, std::int64_t n2, const tv::MemoryWaveItem& m) {
  std::array<Column, 3> c{{{&m.Ch1Samples}, {&m.Ch2Samples}, {&m.LaSamples}}};
  if (s.alternation) {  // equal counts in pairs, others one run after the other
    const bool paired = n1 == n2;
    c[0] = {c[0].list, 0, paired ? 2 : 1, n1, n1 + 1};
    c[1] = {c[1].list, paired ? 1 : n1, paired ? 2 : 1, n2, n2 + 1};
    return c;
  }
  if (n1 > kLaWords) {  // runs; the logic words fill the LA window of a list up to half the count
    std::int64_t row = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      if (!s.has[i]) continue;
      const bool la = i == 2;
      c[i] = {c[i].list, row, 1, la ? kLaWords : n1, la ? std::max(kLaWords, n1 / 2) + 1 : n1 + 1};
      row += c[i].rows;
    }
    return c;
  }
  const std::int64_t stride = s.has[0] + s.has[1] + s.has[2];
  std::int64_t at = 0;
  for (std::size_t i = 0; i < 3; ++i)
    if (s.has[i]) c[i] = {c[i].list, at++, stride, n1, n1 + 1};
  return c;
}

// Whether the list holds the values of its rows where they are sure, and zeros after them. Not
// followed by the fuzzer: a pass over every sample would only tell it how long the record is.
#if defined(__clang__)
__attribute__((no_sanitize("coverage")))
#endif
bool HoldsRows(const Column& c, const std::vector<int>& values) {
  const std::int16_t* list = c.list->constData();
  const std::int64_t cycleRows = static_cast<std::int64_t>(values.size());
  const std::int64_t step = c.stride % cycleRows;
  bool ok = true;
  for (std::int64_t k = 0, text = c.first % cycleRows; k < c.rows; ++k) {
    const int want = values[static_cast<std::size_t>(text)];
    ok &= want == kUnsure || list[k] == want;
    if ((text += step) >= cycleRows) text -= cycleRows;
  }
  for (std::int64_t k = c.rows; k < c.size; ++k) ok &= list[k] == 0;
  return ok;
}

// The item's fields as the writer files them, with no rows: FileLoaded is turned on afterwards so
// that the writer does not write the samples the lists lack.
QByteArray Header(const Shape& s, tv::SheetTables& t) {
  t.MemoryWaveCount = 1;
  tv::MemoryWaveItem& m = t.MemoryWaveItems[0];
  m.TriggerMode = QLatin1String(s.alternation ? "ALTERNATION" : "EDGE");
  m.HasCh1 = s.has[0], m.HasCh2 = s.has[1], m.HasLa = s.has[2];
  m.PointCount = s.alternation ? s.second : s.first;
  m.AltCh1PointCount = s.alternation ? s.first : s.second;
  m.AltCh2PointCount = s.second;
  QByteArray file = tvfuzz::WrittenSheet(t);
  tvfuzz::ResetTables(t);
  const qsizetype at = file.indexOf("\r\n#FALSE#\r\n");
  tvfuzz::Check(at >= 0 && file.left(at).count('\n') == 8);  // the item's third line, after the sheet's seven
  file.replace(at + 2, 7, "#TRUE#");
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kShapeBytes) return 0;
  const std::uint8_t bits = data[0];
  Shape shape{(bits & 1) != 0, {(bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0}, CountOf(data[1], data[2]), 0};
  shape.second = bits & 16 ? shape.first : CountOf(data[3], data[4]);
  const bool noLastLineEnd = bits & 32;
  const std::int64_t missing = bits & 64 ? (std::int64_t{data[5]} + 1) << (bits & 128 ? 12 : 0) : 0;

  // The rows in one cycle of texts, each with its line end.
  QList<QByteArray> texts =
      QByteArray(reinterpret_cast<const char*>(data + kShapeBytes), static_cast<qsizetype>(size - kShapeBytes)).split('\n');
  QByteArray cycle;
  std::vector<qsizetype> ends;  // of each text's row in the cycle
  std::vector<int> values;
  for (QByteArray& text : texts) {
    text.truncate(kTextMax);
    values.push_back(ValueOf(std::string_view(text.constData(), static_cast<std::size_t>(text.size()))));
    cycle += text + "\r\n";
    ends.push_back(cycle.size());
  }
  const std::int64_t cycleRows = static_cast<std::int64_t>(values.size());

  tv::SheetTables& t = tvfuzz::SheetTablesSet(0);
  QByteArray file = Header(shape, t);
  // Rows for counts up to a little past the limit, so that a count just past it has all its rows.
  const auto clamped = [](std::int32_t n) { return std::clamp<std::int64_t>(n, 0, kPointsMax + 16); };
  std::int64_t needed = 0;
  for (const Column& c : Layout(shape, clamped(shape.first), clamped(shape.second), t.MemoryWaveItems[0]))
    needed += c.rows;
  const std::int64_t rows = std::max<std::int64_t>(0, needed - missing);
  // The cycle over and over, then the first rows of it once more: the first copy doubled until
  // the rows are filled.
  const qsizetype rest = static_cast<qsizetype>(rows % cycleRows);
  const qsizetype total = static_cast<qsizetype>(rows / cycleRows) * cycle.size() + (rest ? ends[static_cast<std::size_t>(rest) - 1] : 0);
  const qsizetype header = file.size();
  file.resize(header + total);
  char* const out = file.data() + header;
  std::copy_n(cycle.constData(), std::min(total, cycle.size()), out);
  for (qsizetype done = cycle.size(); done < total; done *= 2) std::copy_n(out, std::min(done, total - done), out + done);
  // The last line without its line end still counts, unless it is blank and so no line at all.
  if (noLastLineEnd && file.size() >= 3 && file[file.size() - 3] != '\n') file.chop(2);

  const tv::SheetReadStatus status = tvfuzz::ReadSheetBytes(file, t);
  if (!shape.CountsOk()) {
    tvfuzz::Check(status == tv::SheetReadStatus::BadSampleCount);
  } else if (rows < needed) {
    tvfuzz::Check(status == tv::SheetReadStatus::Truncated);
  } else {
    tvfuzz::Check(status == tv::SheetReadStatus::Ok && t.MemoryWaveCount == 1);
    const tv::MemoryWaveItem& got = t.MemoryWaveItems[0];
    for (const Column& c : Layout(shape, shape.first, shape.second, got))
      tvfuzz::Check(c.list->size() == c.size && HoldsRows(c, values));
    const QByteArray written = tvfuzz::WrittenSheet(t);
    tv::SheetTables& back = tvfuzz::SheetTablesSet(1);
    tvfuzz::Check(tvfuzz::ReadSheetBytes(written, back) == tv::SheetReadStatus::Ok);
    tvfuzz::Check(back.MemoryWaveCount == 1 && back.MemoryWaveItems[0] == got);
    tvfuzz::ResetTables(back);
  }
  tvfuzz::ResetTables(t);
  return 0;
}
