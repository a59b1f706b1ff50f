#include "memwave/MemoryWaveCsv.h"

#include <QIODevice>
#include <QMetaObject>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/SaveFile.h"
#include "link/SystemData.h"
#include "memwave/ScreenData.h"
#include "text/StringFunc.h"

namespace tv {

std::optional<MemoryWaveCsvSnapshot> TakeCsvSnapshot(const MemoryWaveItem& item, CsvRefusal* why) {
  auto refuse = [&](CsvRefusal r) {
    if (why) *why = r;
    return std::nullopt;
  };
  const SystemData sd = DecodeSystemData(item.SystemData);
  MemoryWaveCsvSnapshot s;
  s.ch1Shown = sd.Ch1Shown == 1;
  s.ch2Shown = sd.Ch2Shown == 1;
  if (!s.ch1Shown && !s.ch2Shown) return refuse(CsvRefusal::NoChannelShown);
  const MemoryWaveSettings& l = item.LoadedSettings;
  // Only a shown channel's scale matters: a channel that is off may carry no scale at all.
  const auto p1 = ValueToPoints(l.Ch1Offset, l.Ch1VoltDiv);
  const auto p2 = ValueToPoints(l.Ch2Offset, l.Ch2VoltDiv);
  if (s.ch1Shown && (!p1 || !std::isfinite(l.Ch1VoltDiv))) return refuse(CsvRefusal::InvalidScale);
  if (s.ch2Shown && (!p2 || !std::isfinite(l.Ch2VoltDiv))) return refuse(CsvRefusal::InvalidScale);
  s.position1 = p1.value_or(0), s.position2 = p2.value_or(0);
  s.voltDiv1 = l.Ch1VoltDiv, s.voltDiv2 = l.Ch2VoltDiv;
  s.alternation = item.TriggerMode == QLatin1String("ALTERNATION");
  if (s.alternation) {
    s.n1 = std::max(item.AltCh1PointCount, 0);
    s.n2 = std::max(item.AltCh2PointCount, 0);
    s.rate1 = item.AltCh1SampleRate, s.rate2 = item.AltCh2SampleRate;
    s.middle1 = item.AltCh1MiddleTime, s.middle2 = item.AltCh2MiddleTime;
    // The shorter time base's fields stay empty past its end.
    s.rows = s.ch2Shown ? std::max(s.n1, s.n2) : s.n1;
  } else {
    s.n1 = s.n2 = s.rows = std::max(item.PointCount, 0);
    s.rate1 = s.rate2 = item.SampleRate;
    s.middle1 = s.middle2 = item.MiddleTime;
  }
  s.ch1 = item.Ch1Samples;
  s.ch2 = item.Ch2Samples;
  if (why) *why = CsvRefusal::None;
  return s;
}

int CsvNumber(double v, char* out, int decimals) {
  int n = std::snprintf(out, kCsvNumberRoom, "%.*E", std::clamp(decimals, 0, kCsvMaxDecimals), v);
  if (n < 0 || n >= kCsvNumberRoom) return 0;
  // Below 1 the exponent carries only a minus sign.
  if (!(v >= 1)) {
    if (char* plus = std::strchr(out, '+')) {
      std::memmove(plus, plus + 1, static_cast<std::size_t>(out + n - plus));
      --n;
    }
  }
  return n;
}

QString CsvNumberText(double value, int decimals) {
  char buffer[kCsvNumberRoom];
  const int n = CsvNumber(value, buffer, decimals);
  return QString::fromLatin1(buffer, n);
}

namespace {

// The exponent a number is written with at `decimals` (a rounding up may carry into the next).
int CsvExponent(double v, int decimals) {
  char buffer[kCsvNumberRoom];
  CsvNumber(v, buffer, decimals);
  const char* e = std::strchr(buffer, 'E');
  return e ? std::atoi(e + 1) : 0;
}

}  // namespace

int CsvTimeDecimals(double middle, double period, std::int32_t h, std::int32_t rows) {
  constexpr int kLeast = 2;
  if (rows < 2 || !(period > 0) || !std::isfinite(period)) return kLeast;
  // The rows furthest from 0 are written with the coarsest step; the others are finer.
  const double widest = std::max(std::fabs(CsvTime(middle, period, h, 0)), std::fabs(CsvTime(middle, period, h, rows - 1)));
  if (!std::isfinite(widest)) return kLeast;
  for (int d = kLeast; d < kCsvMaxDecimals; ++d) {
    const double step = std::pow(10.0, CsvExponent(widest, d) - d);
    if (period < step * (1 - 1e-12)) continue;
    // A period of exactly one step keeps every row at one place between two steps: halfway
    // between them, rounding could send two rows to the same text.
    if (period < step * (1 + 1e-6)) {
      const double y = CsvTime(middle, period, h, 0) / step;
      if (std::fabs(y - std::floor(y) - 0.5) < 1e-6) continue;
    }
    return d;
  }
  return kCsvMaxDecimals;
}

std::int32_t CsvMiddleIndex(std::int32_t n) { return static_cast<std::int32_t>(RoundEven(n / 2.0)); }
std::int32_t CsvProgressStep(std::int32_t n) { return static_cast<std::int32_t>(RoundEven(n / 10.0)); }

namespace {

class LineBuffer {
 public:
  explicit LineBuffer(QIODevice& out) : out_(out) { data_.reserve(kSize + 128); }
  void Put(const char* s, std::size_t n) { data_.insert(data_.end(), s, s + n); }
  void Put(char c) { data_.push_back(c); }
  void Number(double v, int decimals = 2) {
    char b[kCsvNumberRoom];
    Put(b, static_cast<std::size_t>(CsvNumber(v, b, decimals)));
  }
  bool EndLine() {
    Put("\r\n", 2);
    return data_.size() < kSize || Flush();
  }
  bool Flush() {
    if (data_.empty()) return true;
    const bool ok = out_.write(data_.data(), static_cast<qint64>(data_.size())) == static_cast<qint64>(data_.size());
    data_.clear();
    return ok;
  }

 private:
  static constexpr std::size_t kSize = 1 << 20;
  QIODevice& out_;
  std::vector<char> data_;
};

float Voltage(std::int16_t position, std::int16_t sample, float voltDiv) {
  const std::int32_t points = (100 - position) - (sample - 25);
  return static_cast<float>(points) * voltDiv / 25.0f;
}

}  // namespace

CsvWriteResult WriteMemoryWaveCsv(const MemoryWaveCsvSnapshot& s, QIODevice& out, const std::atomic<bool>* cancel,
                                  const std::function<void(int, std::int32_t)>& progress) {
  CsvWriteResult result;
  LineBuffer b(out);
  if (s.alternation) {
    b.Put("X(CH1)", 6);
    if (s.ch1Shown) b.Put(",CH1", 4);
    if (s.ch2Shown) b.Put(",X(CH2),CH2", 11);
    b.EndLine();
    b.Put("Second[S]", 9);
    if (s.ch1Shown) b.Put(",Voltage[V]", 11);
    if (s.ch2Shown) b.Put(",Second[S],Voltage[V]", 21);
  } else {
    b.Put('X');
    if (s.ch1Shown) b.Put(",CH1", 4);
    if (s.ch2Shown) b.Put(",CH2", 4);
    b.EndLine();
    b.Put("Second", 6);
    if (s.ch1Shown) b.Put(",Voltage", 8);
    if (s.ch2Shown) b.Put(",Voltage", 8);
  }
  bool ok = b.EndLine();
  // Each time base counts from its own middle sample.
  const std::int32_t h1 = CsvMiddleIndex(s.n1), h2 = CsvMiddleIndex(s.n2);
  const std::int32_t step = CsvProgressStep(s.rows);
  const double period1 = 1 / s.rate1;
  const double period2 = static_cast<float>(1 / s.rate2);
  // The times stay in double precision: in single precision rows 10 ns apart a second from the
  // trigger would be equal whatever the digits.
  const int decimals1 = CsvTimeDecimals(s.middle1, period1, h1, s.n1);
  const int decimals2 = CsvTimeDecimals(s.middle2, period2, h2, s.n2);
  const std::int16_t* ch1 = s.ch1.constData();
  const std::int16_t* ch2 = s.ch2.constData();
  const std::int32_t have1 = static_cast<std::int32_t>(std::min<qsizetype>(s.ch1.size(), s.n1));
  const std::int32_t have2 = static_cast<std::int32_t>(std::min<qsizetype>(s.ch2.size(), s.n2));
  int percent = 0;
  for (std::int32_t i = 0; i < s.rows && ok; ++i) {
    if (cancel && cancel->load(std::memory_order_relaxed)) {
      result.cancelled = true;
      return result;
    }
    const bool in1 = i < s.n1;
    if (in1) b.Number(CsvTime(s.middle1, period1, h1, i), decimals1);
    if (s.ch1Shown) {
      b.Put(',');
      if (i < have1) b.Number(Voltage(s.position1, ch1[i], s.voltDiv1));
    }
    if (s.ch2Shown) {
      b.Put(',');
      if (s.alternation) {
        if (i < s.n2) b.Number(CsvTime(s.middle2, period2, h2, i), decimals2);
        b.Put(',');
      }
      if (i < have2) b.Number(Voltage(s.position2, ch2[i], s.voltDiv2));
    }
    ok = b.EndLine();
    // Ten steps; a record of five samples or fewer has no step to count.
    if (step > 0 && (i + 1) % step == 0 && progress) {
      percent = std::min(percent + 10, 100);
      progress(percent, i + 1);
    }
  }
  ok = ok && b.Flush();
  if (!ok) {
    result.error = out.errorString();
    return result;
  }
  result.ok = true;
  return result;
}

CsvWriteResult SaveMemoryWaveCsv(const MemoryWaveCsvSnapshot& s, const QString& path, const std::atomic<bool>* cancel,
                                 const std::function<void(int, std::int32_t)>& progress) {
  CsvWriteResult result;
  const FileSaveResult saved = SaveWholeFile(path, [&](QIODevice& file) {
    result = WriteMemoryWaveCsv(s, file, cancel, progress);
    return result.ok;
  });
  // Not opened or not committed: the writer's result does not know it.
  if (!saved && !saved.systemError.isEmpty()) {
    result.ok = false;
    result.error = saved.systemError;
  }
  return result;
}

CsvExportJob::CsvExportJob(QObject* parent) : QObject(parent) {
  qRegisterMetaType<tv::CsvWriteResult>("tv::CsvWriteResult");
}

CsvExportJob::~CsvExportJob() { Abort(); }

void CsvExportJob::Join() {
  if (worker_.joinable()) worker_.join();
}

void CsvExportJob::Abort() {
  cancel_ = true;
  Join();
  running_ = false;
}

void CsvExportJob::Start(MemoryWaveCsvSnapshot snapshot, const QString& path) {
  if (running_) return;
  Join();
  cancel_ = false;
  running_ = true;
  QPointer<CsvExportJob> self(this);
  worker_ = std::thread([this, self, snapshot = std::move(snapshot), path] {
    const CsvWriteResult result = SaveMemoryWaveCsv(snapshot, path, &cancel_, [this](int percent, std::int32_t) {
      QMetaObject::invokeMethod(this, [this, percent] { emit progressed(percent); }, Qt::QueuedConnection);
    });
    // The job outlives its worker (its destructor joins), so the queued calls find it.
    QMetaObject::invokeMethod(
        this,
        [this, result] {
          running_ = false;
          emit finished(result);
        },
        Qt::QueuedConnection);
  });
}

}  // namespace tv
