#include "sheet/DataSheetFile.h"

#include <QFile>
#include <QMetaObject>
#include <QStringDecoder>
#include <QWidget>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <string_view>
#include <type_traits>
#include <utility>
#include <span>
#include <vector>

#include "core/UiService.h"
#include "core/WidenBytes.h"
#include "link/VQ4400Cmd.h"
#include "text/StringRES.h"
#include "text/SystemErrors.h"

namespace tv {
namespace {

constexpr std::size_t kChunk = 1 << 20;     // bytes a device read or write
constexpr std::size_t kLineMax = 16 << 20;  // no value of a sheet comes near this

// ---------------------------------------------------------------------------------------------
// Little-endian fields of the SystemData copy.

template <class T>
T GetLE(const SystemDataBlock& b, int pos) {
  std::make_unsigned_t<T> u = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) u |= static_cast<std::make_unsigned_t<T>>(b[pos + i]) << (8 * i);
  T v;
  std::memcpy(&v, &u, sizeof v);
  return v;
}

template <class T>
void SetLE(SystemDataBlock& b, int pos, T v) {
  std::make_unsigned_t<T> u;
  std::memcpy(&u, &v, sizeof u);
  for (std::size_t i = 0; i < sizeof(T); ++i) b[pos + i] = static_cast<std::uint8_t>(u >> (8 * i));
}

float GetSingle(const SystemDataBlock& b, int pos) {
  const std::uint32_t u = GetLE<std::uint32_t>(b, pos);
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

void SetSingle(SystemDataBlock& b, int pos, float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  SetLE(b, pos, u);
}

// ---------------------------------------------------------------------------------------------
// Writing: values are formatted straight into one large buffer that goes to the device in chunks.

class LineWriter {
 public:
  explicit LineWriter(QIODevice& out) : out_(out), buf_(new char[kChunk + kSlack]) {}

  void Str(const QString& s) {
    QByteArray u = s.toUtf8();
    // A line break inside a text would split the value over two lines and shift every later
    // value: it is written as a blank.
    for (char& c : u)
      if (c == '\r' || c == '\n') c = ' ';
    Room(static_cast<std::size_t>(u.size()) + 3);
    buf_[pos_++] = '"';
    Put(u.constData(), static_cast<std::size_t>(u.size()));
    Put("\"\r\n", 3);
  }
  void Bool(bool b) { b ? Put("#TRUE#\r\n", 8) : Put("#FALSE#\r\n", 9); }
  template <class I>
  void Int(I v) {
    Room(24);
    pos_ = static_cast<std::size_t>(std::to_chars(buf_.get() + pos_, buf_.get() + pos_ + 22, v).ptr - buf_.get());
    buf_[pos_++] = '\r';
    buf_[pos_++] = '\n';
  }
  template <class F>
  void Real(F v) {
    Room(48);
    char* start = buf_.get() + pos_;
    char* end = std::to_chars(start, start + 40, v).ptr;
    for (char* p = start; p != end; ++p)
      if (*p == 'e') *p = 'E';
    pos_ = static_cast<std::size_t>(end - buf_.get());
    buf_[pos_++] = '\r';
    buf_[pos_++] = '\n';
  }
  void Single(float v) { Real(v); }
  void Double(double v) { Real(v); }

  bool Finish() {
    Flush();
    return ok_;
  }

 private:
  static constexpr std::size_t kSlack = 64;

  void Room(std::size_t n) {
    if (pos_ + n > kChunk) Flush();
  }
  void Put(const char* p, std::size_t n) {
    if (pos_ + n > kChunk + kSlack) {  // a text longer than the buffer goes out on its own
      Flush();
      if (out_.write(p, static_cast<qint64>(n)) != static_cast<qint64>(n)) ok_ = false;
      return;
    }
    std::memcpy(buf_.get() + pos_, p, n);
    pos_ += n;
    if (pos_ > kChunk) Flush();
  }
  void Flush() {
    if (pos_ == 0) return;
    if (ok_ && out_.write(buf_.get(), static_cast<qint64>(pos_)) != static_cast<qint64>(pos_)) ok_ = false;
    pos_ = 0;
  }

  QIODevice& out_;
  std::unique_ptr<char[]> buf_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

// ---------------------------------------------------------------------------------------------
// Reading: the device is read in large chunks and cut into lines without copying them.

class LineReader {
 public:
  explicit LineReader(QIODevice& in) : in_(in), buf_(FirstBufferSize(in)) {}

  // The next line without its CR LF; false at the end of the input. A line already in the buffer
  // is the short way, small enough to be taken inline in the loops over values.
  bool Next(std::string_view& line) {
    const char* nl = FindNewline();
    if (!nl) return NextAfterFill(line);
    TakeLine(nl, line);
    return true;
  }

  // The bytes still to come, those already buffered included; -1 for a stream.
  qint64 BytesLeft() const {
    if (in_.isSequential()) return -1;
    return in_.size() - in_.pos() + static_cast<qint64>(end_ - begin_);
  }

 private:
  const char* FindNewline() const {
    if (begin_ >= end_) return nullptr;
    return static_cast<const char*>(std::memchr(buf_.data() + begin_, '\n', end_ - begin_));
  }

  // The line up to the line feed at `nl`, without a CR before it; the next line starts after it.
  void TakeLine(const char* nl, std::string_view& line) {
    const char* base = buf_.data();
    const std::size_t at = static_cast<std::size_t>(nl - base);
    std::size_t stop = at;
    if (stop > begin_ && base[stop - 1] == '\r') --stop;
    line = std::string_view(base + begin_, stop - begin_);
    begin_ = at + 1;
  }

  __attribute__((noinline)) bool NextAfterFill(std::string_view& line) {
    for (;;) {
      if (eof_) {
        if (begin_ >= end_) return false;
        const char* base = buf_.data();
        std::size_t stop = end_;
        if (base[stop - 1] == '\r') --stop;
        line = std::string_view(base + begin_, stop - begin_);
        begin_ = end_;
        return true;
      }
      Fill();
      if (const char* nl = FindNewline()) {
        TakeLine(nl, line);
        return true;
      }
    }
  }

  // A device that knows its size gets a buffer no larger than it needs (a small file costs what
  // its bytes cost); a stream starts at the full chunk.
  static std::size_t FirstBufferSize(QIODevice& in) {
    if (in.isSequential()) return kChunk;
    const qint64 left = in.size() - in.pos();
    return static_cast<std::size_t>(std::clamp<qint64>(left + 1, 64, static_cast<qint64>(kChunk)));
  }

  void Fill() {
    if (begin_ > 0) {
      std::memmove(buf_.data(), buf_.data() + begin_, end_ - begin_);
      end_ -= begin_;
      begin_ = 0;
    }
    if (end_ == buf_.size()) {  // one line longer than the buffer
      if (buf_.size() >= kLineMax) {  // not a sheet: the reader ends here, as at a short file
        eof_ = true;
        begin_ = end_ = 0;
        return;
      }
      buf_.resize(buf_.size() * 2);
    }
    const qint64 got = in_.read(buf_.data() + end_, static_cast<qint64>(buf_.size() - end_));
    if (got <= 0) eof_ = true;
    else end_ += static_cast<std::size_t>(got);
  }

  QIODevice& in_;
  std::vector<char> buf_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

template <class I>
bool ParseInt(std::string_view s, I& out) {
  s = Trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  long long v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || s.empty()) return false;
  if (v < static_cast<long long>(std::numeric_limits<I>::min()) ||
      v > static_cast<long long>(std::numeric_limits<I>::max()))
    return false;
  out = static_cast<I>(v);
  return true;
}

// The common value line, an optional minus sign and digits, read without the general parse; false
// for any other line, which ParseInt then reads.
template <class I>
bool ParsePlainInt(std::string_view s, I& out) {
  const char* p = s.data();
  const char* const end = p + s.size();
  const bool negative = p != end && *p == '-';
  p += negative;
  if (p == end || end - p > 9) return false;
  long long v = 0;
  for (; p != end; ++p) {
    const unsigned digit = static_cast<unsigned>(*p - '0');
    if (digit > 9) return false;
    v = v * 10 + digit;
  }
  if (negative) v = -v;
  if (v < static_cast<long long>(std::numeric_limits<I>::min()) ||
      v > static_cast<long long>(std::numeric_limits<I>::max()))
    return false;
  out = static_cast<I>(v);
  return true;
}

template <class F>
bool ParseReal(std::string_view s, F& out) {
  s = Trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  F v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
  out = v;
  return true;
}

bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

class SheetReader {
 public:
  explicit SheetReader(QIODevice& in) : lines_(in) {}

  bool Line(std::string_view& line) {
    if (truncated_ || !lines_.Next(line)) {
      truncated_ = true;
      return false;
    }
    return true;
  }
  bool Truncated() const { return truncated_; }

  void Str(QString& field) {
    std::string_view s;
    if (!Line(s)) return;
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    Decode(s, field);
  }
  void Bool(bool& field) {
    std::string_view s;
    if (!Line(s)) return;
    s = Trim(s);
    if (s == "#TRUE#") field = true;
    else if (s == "#FALSE#") field = false;
  }
  template <class I>
  void Int(I& field) {
    std::string_view s;
    if (Line(s)) ParseInt(s, field);
  }
  void Single(float& field) {
    std::string_view s;
    if (Line(s)) ParseReal(s, field);
  }
  void Double(double& field) {
    std::string_view s;
    if (Line(s)) ParseReal(s, field);
  }

  // `rows` rows of interleaved values, one a column (a std::vector or a QList); a value that does
  // not convert counts as 0. The columns grow only with what arrives, so a file that ends early
  // costs what its bytes cost. False when the file ended first.
  template <class C>
  bool Rows(std::initializer_list<C*> columns, qsizetype rows) {
    return Rows(std::span<C* const>(columns.begin(), columns.size()), rows);
  }
  template <class C>
  bool Rows(std::span<C* const> columns, qsizetype rows) {
    using T = typename C::value_type;
    // Room for as many rows as the rest of the file can hold (a value line takes at least 3 bytes)
    // and the one element the records keep after them, so that long columns are not copied as
    // they grow.
    if (const qint64 left = lines_.BytesLeft(); left > 0 && !columns.empty()) {
      const qint64 fit = std::min<qint64>(rows, left / 3 / static_cast<qint64>(columns.size()));
      for (C* column : columns) column->reserve(static_cast<qsizetype>(column->size()) + fit + 1);
    }
    std::string_view s;
    for (qsizetype k = 0; k < rows; ++k)
      for (C* column : columns) {
        if (!Line(s)) return false;
        T v{0};
        if (!ParsePlainInt(s, v)) ParseInt(s, v);
        column->push_back(v);
      }
    return true;
  }

  // Texts of a file that turned out to be GB18030 after some of them were taken as UTF-8 are
  // decoded again at the end.
  void FinishTexts() {
    if (!gb_) return;
    for (auto& [field, bytes] : utf8Taken_) *field = DecodeGb(bytes);
    utf8Taken_.clear();
  }

 private:
  void Decode(std::string_view s, QString& field) {
    if (IsAscii(s)) {
      field = QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
      return;
    }
    const QByteArrayView bytes(s.data(), static_cast<qsizetype>(s.size()));
    if (!gb_) {
      QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
      QString text = utf8.decode(bytes);
      if (!utf8.hasError()) {
        field = std::move(text);
        utf8Taken_.emplace_back(&field, QByteArray(bytes.data(), bytes.size()));
        return;
      }
      gb_ = true;
    }
    field = DecodeGb(bytes);
  }

  static QString DecodeGb(QByteArrayView bytes) {
    QStringDecoder gb("GB18030", QStringDecoder::Flag::Stateless);
    if (!gb.isValid()) return QString::fromUtf8(bytes);
    return gb.decode(bytes);
  }

  LineReader lines_;
  bool truncated_ = false;
  bool gb_ = false;
  std::vector<std::pair<QString*, QByteArray>> utf8Taken_;
};

// ---------------------------------------------------------------------------------------------
// The fixed fields of each item, in file order, visited by the writer (const items) and by the
// reader (mutable items) alike, so the two cannot drift apart.

template <class V, class Block>
void SysInt(V& v, Block& b, int pos) {
  std::int16_t x = GetLE<std::int16_t>(b, pos);
  v.Int(x);
  if constexpr (!std::is_const_v<Block>) SetLE(b, pos, x);
}

template <class V, class Block>
void SysByte(V& v, Block& b, int pos) {
  std::uint8_t x = b[pos];
  v.Int(x);
  if constexpr (!std::is_const_v<Block>) b[pos] = x;
}

template <class V, class Block>
void SysSingle(V& v, Block& b, int pos) {
  float x = GetSingle(b, pos);
  v.Single(x);
  if constexpr (!std::is_const_v<Block>) SetSingle(b, pos, x);
}

template <class V, class Block>
void SysBytes(V& v, Block& b, std::initializer_list<int> positions) {
  for (int p : positions) SysByte(v, b, p);
}

template <class V, class Block>
void SysInts(V& v, Block& b, std::initializer_list<int> positions) {
  for (int p : positions) SysInt(v, b, p);
}

template <class V, class Block>
void LaRowsAndSelection(V& v, Block& b) {
  for (int p = 74; p <= 104; p += 2) SysInt(v, b, p);
  SysBytes(v, b, {106, 107, 108});
}

// Lines 1 to 87 of a Wave item; line 26 goes through v.LaLine.
template <class V, class W>
void WaveFields(V& v, W& w) {
  v.Str(w.Name);
  v.Bool(w.HasData);
  v.Str(w.TriggerMode);
  v.Int(w.PointsAcross);
  v.Bool(w.ReservedFlag);
  v.Bool(w.YtMode);
  v.Bool(w.RollMode);
  v.Int(w.ReservedValue1);
  v.Int(w.ReservedValue2);
  for (auto* s : {&w.Ch1Offset, &w.Ch2Offset, &w.Ch1VoltDiv, &w.Ch2VoltDiv, &w.TimeDiv, &w.TimeOffset,
                  &w.AltCh1TimeDiv, &w.AltCh2TimeDiv, &w.AltCh1TimeOffset, &w.AltCh2TimeOffset, &w.Date})
    v.Str(*s);
  v.Int(w.ChannelSet);
  for (auto* b : {&w.ColourDisplay, &w.GridOn, &w.SplitDisplay, &w.BestFit}) v.Bool(*b);
  v.LaLine(w.LaModel);
  for (auto* b : {&w.FetchCh1, &w.FetchCh2, &w.FetchMath, &w.FetchLa, &w.HasCh1, &w.HasCh2, &w.HasMath, &w.HasLa})
    v.Bool(*b);
  auto& sd = w.SystemData;
  SysInts(v, sd, {0, 2, 4, 6, 8, 10});
  SysBytes(v, sd, {12, 13, 14, 15, 16});
  SysSingle(v, sd, 20);
  SysInt(v, sd, 24);
  SysSingle(v, sd, 28);
  SysInt(v, sd, 32);
  SysBytes(v, sd, {34, 35, 36, 37, 38});
  SysSingle(v, sd, 40);
  SysInts(v, sd, {44, 46});
  SysSingle(v, sd, 48);
  SysInt(v, sd, 52);
  SysSingle(v, sd, 56);
  SysInt(v, sd, 60);
  SysSingle(v, sd, 64);
  SysInt(v, sd, 68);
  SysByte(v, sd, 70);
  SysInt(v, sd, 72);
  LaRowsAndSelection(v, sd);
  v.Bool(w.XyMode);
  v.Str(w.MathDisplay);
  v.Str(w.FftDisplay);
}

// Lines 1 to 3 of a Measure item and, when it holds data, its 72 table lines.
template <class V, class M>
void MeasureFields(V& v, M& m) {
  v.Str(m.Name);
  v.Bool(m.HasData);
  v.Str(m.SettingLine);
  if (!m.HasData) return;
  for (auto& e : m.Values) {
    v.Str(e.Value);
    v.Bool(e.LimitTest);
    v.Double(e.OverLimit);
    v.Double(e.UnderLimit);
  }
}

// Lines 1 to 4 of a Wave Data item.
template <class V, class D>
void DataFields(V& v, D& d) {
  v.Str(d.Name);
  v.Bool(d.HasData);
  v.Str(d.Header);
  v.Int(d.Rows);
}

// Lines 1 to 17 of a Record item; line 10 goes through v.ReplayStateLine.
template <class V, class R>
void RecordFields(V& v, R& r) {
  v.Str(r.Name);
  v.Bool(r.HasFrames);
  v.Bool(r.FileOpened);
  v.Bool(r.ColourDisplay);
  v.Str(r.FilePath);
  v.Str(r.Channel);
  v.Bool(r.SpareFlag);
  v.Int(r.FirstFrame);
  v.Int(r.LastFrame);
  v.ReplayStateLine(r);
  v.Int(r.CurrentFrame);
  v.Bool(r.Cyclic);
  for (auto* s : {&r.TimeDiv, &r.Delay, &r.VoltDiv, &r.Offset}) v.Str(*s);
  v.Double(r.ReplayInterval);
}

// Lines 1 to 104 of a Memory Wave item.
template <class V, class M>
void MemoryWaveFields(V& v, M& m) {
  v.Str(m.Name);
  v.Str(m.FilePath);
  v.Bool(m.FileLoaded);
  v.Str(m.TriggerMode);
  v.Int(m.PointsAcross);
  v.Bool(m.YtMode);
  for (auto* f : {&m.Ch1Offset, &m.Ch2Offset, &m.Ch1VoltDiv, &m.Ch2VoltDiv, &m.Ch1AcqVoltDiv, &m.Ch2AcqVoltDiv})
    v.Single(*f);
  v.Int(m.Ch1AcqPosition);
  v.Int(m.Ch2AcqPosition);
  for (auto* f : {&m.SampleRate, &m.AltCh1SampleRate, &m.AltCh2SampleRate}) v.Single(*f);
  for (auto* d : {&m.LaRateSelectTime, &m.MiddleTime, &m.AltCh1MiddleTime, &m.AltCh2MiddleTime, &m.TimeDiv,
                  &m.Delay, &m.AltCh1TimeDiv, &m.AltCh2TimeDiv, &m.AltCh1Delay, &m.AltCh2Delay})
    v.Double(*d);
  for (auto* b : {&m.ColourDisplay, &m.GridOn, &m.SplitDisplay, &m.SpareFlag1, &m.HasCh1, &m.HasCh2, &m.HasMath,
                  &m.HasLa, &m.SpareFlag2, &m.SpareFlag3, &m.SpareFlag4, &m.SpareFlag5, &m.XyMode})
    v.Bool(*b);
  auto& sd = m.SystemData;
  SysBytes(v, sd, {13, 14, 70});
  SysInt(v, sd, 72);
  LaRowsAndSelection(v, sd);
  v.Bool(m.XyMode);
  v.Str(m.MathDisplay);
  v.Str(m.FftDisplay);
  v.Int(m.PointCount);
  v.Int(m.AltCh1PointCount);
  v.Int(m.AltCh2PointCount);
  auto& s = m.LoadedSettings;
  for (auto* f : {&s.Ch1Offset, &s.Ch2Offset, &s.Ch1VoltDiv, &s.Ch2VoltDiv, &s.Ch1AcqVoltDiv, &s.Ch2AcqVoltDiv})
    v.Single(*f);
  v.Int(s.Ch1AcqPosition);
  v.Int(s.Ch2AcqPosition);
  for (auto* d : {&s.LaRateSelectTime, &s.MiddleTime, &s.AltCh1MiddleTime, &s.AltCh2MiddleTime, &s.TimeDiv,
                  &s.Delay, &s.AltCh1TimeDiv, &s.AltCh2TimeDiv, &s.AltCh1Delay, &s.AltCh2Delay})
    v.Double(*d);
  for (auto& row : s.LaRows) v.Int(row);
  v.Int(s.LaSelected);
}

// ---------------------------------------------------------------------------------------------
// The writer's side.

class FileWriter : public LineWriter {
 public:
  FileWriter(QIODevice& out, bool laPresent) : LineWriter(out), laPresent_(laPresent) {}
  void LaLine(bool) { Bool(laPresent_); }
  // A replaying item that holds frames is filed as paused.
  void ReplayStateLine(const RecordItem& r) { Int<std::uint8_t>(r.ReplayState == 0 && r.HasFrames ? 1 : r.ReplayState); }

  // n values of `list` from index `first`; an array shorter than the block is filled out with 0
  // so that the block keeps its length.
  template <class T>
  void Values(const QList<T>& list, qsizetype first, qsizetype n) {
    const qsizetype have = std::max<qsizetype>(0, std::min(n, list.size() - first));
    const T* data = list.constData();
    for (qsizetype k = 0; k < have; ++k) Int(data[first + k]);
    for (qsizetype k = have; k < n; ++k) Int(T{0});
  }
  template <class T>
  void Value(const QList<T>& list, qsizetype i) { Int(i >= 0 && i < list.size() ? list[i] : T{0}); }

 private:
  bool laPresent_;
};

void WriteWaveSamples(FileWriter& w, const WaveItem& item) {
  if (item.HasCh1 && item.HasCh2) {
    for (int k = 1; k <= 1024; ++k) {
      w.Value(item.Ch1Samples, k);
      w.Value(item.Ch2Samples, k);
    }
  } else if (item.HasCh1) {
    w.Values(item.Ch1Samples, 1, 1024);
  } else if (item.HasCh2) {
    w.Values(item.Ch2Samples, 1, 1024);
  }
  if (item.HasLa) w.Values(item.LaSamples, 1, 2048);
  if (item.HasMath) w.Values(IsOnWord(item.FftDisplay) ? item.FftSamples : item.MathSamples, 1, 1024);
}

void WriteMemoryWaveSamples(FileWriter& w, const MemoryWaveItem& m) {
  if (m.TriggerMode == QLatin1String("ALTERNATION")) {
    const std::int32_t n1 = m.AltCh1PointCount, n2 = m.AltCh2PointCount;
    if (n1 == n2) {
      for (std::int32_t j = 0; j < n1; ++j) {
        w.Value(m.Ch1Samples, j);
        w.Value(m.Ch2Samples, j);
      }
    } else {
      w.Values(m.Ch1Samples, 0, std::max(n1, 0));
      w.Values(m.Ch2Samples, 0, std::max(n2, 0));
    }
    return;
  }
  const std::int32_t n = m.PointCount;
  if (n > kMemoryWaveLaWords) {
    if (m.HasCh1) w.Values(m.Ch1Samples, 0, n);
    if (m.HasCh2) w.Values(m.Ch2Samples, 0, n);
    if (m.HasLa) w.Values(m.LaSamples, 0, kMemoryWaveLaWords);
    return;
  }
  if (m.HasCh1 && m.HasCh2 && m.HasLa && m.Ch1Samples.size() >= n && m.Ch2Samples.size() >= n &&
      m.LaSamples.size() >= n) {  // the common full shape without per-value checks
    const auto *c1 = m.Ch1Samples.constData(), *c2 = m.Ch2Samples.constData(), *la = m.LaSamples.constData();
    for (std::int32_t j = 0; j < n; ++j) {
      w.Int(c1[j]);
      w.Int(c2[j]);
      w.Int(la[j]);
    }
    return;
  }
  for (std::int32_t j = 0; j < n; ++j) {
    if (m.HasCh1) w.Value(m.Ch1Samples, j);
    if (m.HasCh2) w.Value(m.Ch2Samples, j);
    if (m.HasLa) w.Value(m.LaSamples, j);
  }
}

// ---------------------------------------------------------------------------------------------
// The reader's side.

class FileReader : public SheetReader {
 public:
  using SheetReader::SheetReader;
  void LaLine(bool& laModel) { Bool(laModel); }
  void ReplayStateLine(RecordItem& r) { Int(r.ReplayState); }
};

// A list of `size` zeros holding `values` from position `first` on.
template <class T>
QList<T> ListOf(const std::vector<T>& values, qsizetype first, qsizetype size) {
  QList<T> list(size, T{0});
  std::copy_n(values.begin(), std::min<qsizetype>(static_cast<qsizetype>(values.size()), size - first), list.begin() + first);
  return list;
}

// The samples as read, cut or padded with zeros to `size`, in one pass over the new list.
QList<std::int16_t> Sized(const std::vector<std::int16_t>& read, qsizetype size) {
  std::int16_t* d = nullptr;
  QList<std::int16_t> list = UnfilledSamples(size, &d);
  if (!d) return QList<std::int16_t>(size, 0);
  const qsizetype n = std::min<qsizetype>(static_cast<qsizetype>(read.size()), size);
  std::copy_n(read.data(), n, d);
  std::fill(d + n, d + size, std::int16_t{0});
  return list;
}

void ReadWaveSamples(FileReader& r, WaveItem& item) {
  std::vector<std::int32_t> a, b;
  if (item.HasCh1 && item.HasCh2) {
    if (!r.Rows({&a, &b}, 1024)) return;
    item.Ch1Samples = ListOf(a, 1, kWaveFileArraySize);
    item.Ch2Samples = ListOf(b, 1, kWaveFileArraySize);
  } else if (item.HasCh1 || item.HasCh2) {
    if (!r.Rows({&a}, 1024)) return;
    (item.HasCh1 ? item.Ch1Samples : item.Ch2Samples) = ListOf(a, 1, kWaveFileArraySize);
  }
  if (item.HasLa) {
    std::vector<std::int32_t> la;
    if (!r.Rows({&la}, 2048)) return;
    item.LaSamples = ListOf(la, 1, kWaveFileArraySize);
  }
  if (item.HasMath) {
    std::vector<std::int32_t> m;
    if (!r.Rows({&m}, 1024)) return;
    (IsOnWord(item.FftDisplay) ? item.FftSamples : item.MathSamples) = ListOf(m, 1, kWaveFileArraySize);
  }
}

bool PointCountOk(std::int32_t n) { return n >= 0 && n <= kMemoryWavePointsMax; }

SheetReadStatus ReadMemoryWaveSamples(FileReader& r, MemoryWaveItem& m) {
  using Samples = std::vector<std::int16_t>;
  if (m.TriggerMode == QLatin1String("ALTERNATION")) {
    const std::int32_t n1 = m.AltCh1PointCount, n2 = m.AltCh2PointCount;
    if (!PointCountOk(n1) || !PointCountOk(n2)) return SheetReadStatus::BadSampleCount;
    Samples c1, c2;
    const bool whole = n1 == n2 ? r.Rows({&c1, &c2}, n1) : r.Rows({&c1}, n1) && r.Rows({&c2}, n2);
    if (!whole) return SheetReadStatus::Truncated;
    m.Ch1Samples = Sized(c1, qsizetype{n1} + 1);
    m.Ch2Samples = Sized(c2, qsizetype{n2} + 1);
    return SheetReadStatus::Ok;
  }
  const std::int32_t n = m.PointCount;
  if (!PointCountOk(n)) return SheetReadStatus::BadSampleCount;
  Samples c1, c2, la;
  if (n > kMemoryWaveLaWords) {
    if (m.HasCh1 && !r.Rows({&c1}, n)) return SheetReadStatus::Truncated;
    if (m.HasCh2 && !r.Rows({&c2}, n)) return SheetReadStatus::Truncated;
    if (m.HasLa && !r.Rows({&la}, kMemoryWaveLaWords)) return SheetReadStatus::Truncated;
    if (m.HasCh1) m.Ch1Samples = Sized(c1, qsizetype{n} + 1);
    if (m.HasCh2) m.Ch2Samples = Sized(c2, qsizetype{n} + 1);
    // The viewer reads the logic words of a long record up to half its point count.
    if (m.HasLa) m.LaSamples = Sized(la, qsizetype{std::max(kMemoryWaveLaWords, n / 2)} + 1);
    return SheetReadStatus::Ok;
  }
  std::vector<Samples*> present;
  if (m.HasCh1) present.push_back(&c1);
  if (m.HasCh2) present.push_back(&c2);
  if (m.HasLa) present.push_back(&la);
  if (!r.Rows(std::span<Samples* const>(present), n)) return SheetReadStatus::Truncated;
  if (m.HasCh1) m.Ch1Samples = Sized(c1, qsizetype{n} + 1);
  if (m.HasCh2) m.Ch2Samples = Sized(c2, qsizetype{n} + 1);
  if (m.HasLa) m.LaSamples = Sized(la, qsizetype{n} + 1);
  return SheetReadStatus::Ok;
}

SheetReadStatus ReadItems(FileReader& r, SheetTables& t) {
  for (int i = 0; i < t.WaveCount; ++i) {
    WaveItem& w = t.WaveItems[i];
    WaveFields(r, w);
    w.ReadEModel = -1;  // a filed item follows the link's flag
    if (w.HasData) ReadWaveSamples(r, w);
  }
  for (int i = 0; i < t.MeasureCount; ++i) MeasureFields(r, t.MeasureItems[i]);
  for (int i = 0; i < t.DataCount; ++i) {
    DataItem& d = t.DataItems[i];
    DataFields(r, d);
    if (r.Truncated()) return SheetReadStatus::Truncated;
    if (d.Rows > kDataRowsMax) return SheetReadStatus::RowsOutOfRange;
    if (!d.HasData) continue;
    const int pairs = std::max(d.Rows + 1, 0);  // a negative Rows stores no pair
    QStringList volts(pairs), times(pairs);
    for (int j = 0; j < pairs; ++j) {
      r.Str(volts[j]);
      r.Str(times[j]);
    }
    d.VoltageTexts = std::move(volts);
    d.TimeTexts = std::move(times);
  }
  for (int i = 0; i < t.RecordCount; ++i) {
    RecordItem& rec = t.RecordItems[i];
    RecordFields(r, rec);
    if (r.Truncated()) return SheetReadStatus::Truncated;
    if (!rec.HasFrames) continue;
    const int frames = int{rec.LastFrame} - int{rec.FirstFrame} + 1;
    if (frames < 0 || frames > kRecordFramesMax) return SheetReadStatus::BadFrameCount;
    std::vector<std::int16_t> samples;
    if (!r.Rows({&samples}, qsizetype{frames} * kRecordFrameSize)) return SheetReadStatus::Truncated;
    rec.Samples = Sized(samples, qsizetype{frames} * kRecordFrameSize);
  }
  for (int i = 0; i < t.MemoryWaveCount; ++i) {
    MemoryWaveItem& m = t.MemoryWaveItems[i];
    MemoryWaveFields(r, m);
    if (r.Truncated()) return SheetReadStatus::Truncated;
    if (!m.FileLoaded) continue;
    const SheetReadStatus s = ReadMemoryWaveSamples(r, m);
    if (s != SheetReadStatus::Ok) return s;
  }
  return r.Truncated() ? SheetReadStatus::Truncated : SheetReadStatus::Ok;
}

// The invalid-file message of the current language.
void ShowInvalidSheetMessage() {
  ShowMessage(Strings().MessageTexts[MsgSheetFormatInvalid], QStringLiteral("Tellovance"), MsgButtons::Ok,
              MsgIcon::Critical);
}

}  // namespace

QString DataSheetMagic() {
  return QLatin1String(kMakerName) + QLatin1Char(' ') + QLatin1String(kModelSeries) + QLatin1String(" Data Sheet");
}

bool IsOnWord(const QString& word) {
  if (word.isEmpty()) return false;
  return word == StateWordOf(0, OnWord) || word == StateWordOf(1, OnWord) || word == Strings().StateWords[OnWord];
}

bool WriteSheet(const SheetTables& t, bool laPresent, QIODevice& out) {
  FileWriter w(out, laPresent);
  w.Str(DataSheetMagic());
  w.Str(t.DataSheetName);
  for (ItemKind k : kFileKindOrder) w.Int(t.Count(k));
  for (int i = 0; i < std::min<int>(t.WaveCount, kWaveSlots); ++i) {
    const WaveItem& item = t.WaveItems[i];
    WaveFields(w, item);
    if (item.HasData) WriteWaveSamples(w, item);
  }
  for (int i = 0; i < std::min<int>(t.MeasureCount, kMeasureSlots); ++i) MeasureFields(w, t.MeasureItems[i]);
  for (int i = 0; i < std::min<int>(t.DataCount, kDataSlots); ++i) {
    const DataItem& d = t.DataItems[i];
    DataFields(w, d);
    if (!d.HasData) continue;
    for (int j = 0; j <= d.Rows; ++j) {
      w.Str(j < d.VoltageTexts.size() ? d.VoltageTexts[j] : QString());
      w.Str(j < d.TimeTexts.size() ? d.TimeTexts[j] : QString());
    }
  }
  for (int i = 0; i < std::min<int>(t.RecordCount, kRecordSlots); ++i) {
    const RecordItem& rec = t.RecordItems[i];
    RecordFields(w, rec);
    if (rec.HasFrames) {
      const int frames = int{rec.LastFrame} - int{rec.FirstFrame} + 1;
      w.Values(rec.Samples, 0, std::max(frames, 0) * kRecordFrameSize);
    }
  }
  for (int i = 0; i < std::min<int>(t.MemoryWaveCount, kMemoryWaveSlots); ++i) {
    const MemoryWaveItem& m = t.MemoryWaveItems[i];
    MemoryWaveFields(w, m);
    if (m.FileLoaded) WriteMemoryWaveSamples(w, m);
  }
  return w.Finish();
}

SheetReadStatus ReadSheet(QIODevice& in, SheetTables& t) {
  FileReader r(in);
  std::string_view first;
  if (!r.Line(first)) return SheetReadStatus::NotASheet;
  if (first.substr(0, 3) == "\xEF\xBB\xBF") first.remove_prefix(3);  // a byte-order mark
  const QByteArray magic = '"' + DataSheetMagic().toLatin1() + '"';
  if (first != std::string_view(magic.constData(), static_cast<std::size_t>(magic.size())))
    return SheetReadStatus::NotASheet;
  r.Str(t.DataSheetName);
  for (ItemKind k : kFileKindOrder) {
    std::int16_t& count = t.Count(k);
    r.Int(count);
    if (count > MaxItems(k)) return SheetReadStatus::CountTooLarge;
    if (count < 0) count = 0;  // a negative count reads no item of its kind
  }
  if (r.Truncated()) return SheetReadStatus::Truncated;
  const SheetReadStatus s = ReadItems(r, t);
  if (s == SheetReadStatus::Ok) r.FinishTexts();
  return s;
}

bool WriteDataSheetFile(const QString& path) {
  SheetState& s = Sheet();
  for (int i = 0; i < s.RecordCount; ++i) {
    RecordItem& rec = s.RecordItems[i];
    if (rec.ReplayState != 0 || !rec.HasFrames) continue;
    QWidget* w = s.RecordWindows[i];
    if (!w || !QMetaObject::invokeMethod(w, "RecordReplayPause")) rec.ReplayState = 1;
  }
  return SaveFileOrTell(path, [&s](QIODevice& file) { return WriteSheet(s, Link().LaPresent, file); });
}

std::unique_ptr<SheetTables> ReadDataSheetFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
    ShowFileFailure(MsgFileNotOpened, path, file.errorString());
    ShowInvalidSheetMessage();
    return nullptr;
  }
  // The item arrays are shared with the open sheet until the file replaces them.
  auto fresh = std::make_unique<SheetTables>(static_cast<const SheetTables&>(Sheet()));
  for (ItemKind k : kFileKindOrder) fresh->Count(k) = 0;
  if (ReadSheet(file, *fresh) != SheetReadStatus::Ok) {
    ShowInvalidSheetMessage();
    return nullptr;
  }
  return fresh;
}

}  // namespace tv
