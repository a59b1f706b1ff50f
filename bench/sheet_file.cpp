// Writing and reading the largest Data Sheet the item limits allow (16 Wave, 16 Measure and 16
// Wave Data items of 17,000 rows, 4 Records of 1,953 frames, 3 Memory Waves of 1,048,576 samples
// with logic), against the same-run baselines of what the job demands at least: the same values
// (texts, flags, integers and reals) formatted into one buffer and written in one call, and the
// whole file read in one call, split into its lines with memchr and every line converted into a
// text, a flag or a number (limits 1.3). Each job and its baseline run in the same iteration,
// timed in processor time; each baseline converts as its job does, so that the two move together
// when the machine is busy (against a split alone the read's figure went from 1.45 to 1.96 with
// the processor it ran on, and a copy alone let the write's rise with the load). The read also
// reports its peak memory against the records' own bytes (their strings and arrays), a ratio above
// 2 when the reader holds a second copy of what it read, as the run that keeps two reads shows
// (limit 2 for one read).
//
// Files go to a private folder of their own in /dev/shm when it exists, so the disk does not
// decide the figures, and the folder goes with the program; freed memory stays with the process.
#include "BenchReport.h"
#include "MemoryFolder.h"


#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <ctime>
#include <cstdio>
#include <fstream>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "fixtures/SheetFixtures.h"
#include "sheet/DataSheetFile.h"

namespace {

constexpr std::array<int, 5> kLargest{16, 16, 16, 4, 3};

QString Folder() { return tvbench::MemoryFolder(); }

const tv::SheetTables& Largest() {
  static const auto tables = [] {
    auto t = std::make_unique<tv::SheetTables>();
    tvfix::FillLargestSheet(*t, kLargest, false);
    return t;
  }();
  return *tables;
}

QString SheetPath() { return Folder() + QStringLiteral("/largest.tvs"); }
std::string BaselinePath() { return (Folder() + QStringLiteral("/baseline.txt")).toStdString(); }

// Processor time of this thread (the system's share included): waiting for a core on a busy
// machine is not the file's.
double Now() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}
double Seconds(double since) { return Now() - since; }

bool WriteProgram() {
  QSaveFile file(SheetPath());
  if (!file.open(QIODevice::WriteOnly)) return false;
  return tv::WriteSheet(Largest(), false, file) && file.commit();
}

std::unique_ptr<tv::SheetTables> ReadProgram() {
  QFile file(SheetPath());
  auto t = std::make_unique<tv::SheetTables>();
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || tv::ReadSheet(file, *t) != tv::SheetReadStatus::Ok)
    return nullptr;
  return t;
}

// The values of the program's file, one a line, each as a record holds it: a text, a flag, an
// integer or a real.
struct Value {
  enum Kind : char { Text, Flag, Integer, Real } kind = Integer;
  bool flag = false;
  long long integer = 0;
  double real = 0;
  QString text;
};

const std::vector<Value>& Values() {
  static const std::vector<Value> values = [] {
    if (!QFile::exists(SheetPath())) WriteProgram();
    std::ifstream in(SheetPath().toStdString(), std::ios::binary);
    std::vector<Value> out;
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      Value v;
      const char *begin = line.data(), *end = begin + line.size();
      if (line.size() >= 2 && line.front() == '"') {
        v.kind = Value::Text;
        v.text = QString::fromUtf8(begin + 1, static_cast<qsizetype>(line.size()) - 2);
      } else if (!line.empty() && line.front() == '#') {
        v.kind = Value::Flag;
        v.flag = line == "#TRUE#";
      } else if (const auto r = std::from_chars(begin, end, v.integer); r.ec != std::errc() || r.ptr != end) {
        v.kind = Value::Real;
        std::from_chars(begin, end, v.real);
      }
      out.push_back(std::move(v));
    }
    return out;
  }();
  return values;
}

// The same values formatted into one buffer, one a line as the file has them (a text in quotes and
// in UTF-8), and written in one call.
bool WriteBaseline() {
  std::size_t size = 0;
  for (const Value& v : Values()) size += (v.kind == Value::Text ? 3 * static_cast<std::size_t>(v.text.size()) : 0) + 40;
  std::unique_ptr<char[]> text(new char[size]);
  char* at = text.get();
  for (const Value& v : Values()) {
    switch (v.kind) {
      case Value::Text: {
        const QByteArray utf8 = v.text.toUtf8();
        *at++ = '"';
        std::memcpy(at, utf8.constData(), static_cast<std::size_t>(utf8.size()));
        at += utf8.size();
        *at++ = '"';
        break;
      }
      case Value::Flag:
        at = std::copy_n(v.flag ? "#TRUE#" : "#FALSE#", v.flag ? 6 : 7, at);
        break;
      case Value::Integer:
        at = std::to_chars(at, at + 24, v.integer).ptr;
        break;
      case Value::Real:
        at = std::to_chars(at, at + 32, v.real).ptr;
        break;
    }
    *at++ = '\r';
    *at++ = '\n';
  }
  const auto bytes = static_cast<std::size_t>(at - text.get());
  const int fd = ::open(BaselinePath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  const bool whole = ::write(fd, text.get(), bytes) == static_cast<ssize_t>(bytes);
  return ::close(fd) == 0 && whole;
}

// The whole file read in one call, split into its lines with memchr and every line converted as
// the least a reader must: a quoted text into a string, "#TRUE#" or "#FALSE#" into a flag, any
// other line into a number (an integer, else a real), each kept in a list of its kind. The
// number of lines.
long long ReadBaseline() {
  const int fd = ::open(BaselinePath().c_str(), O_RDONLY);
  if (fd < 0) return -1;
  struct stat st {};
  fstat(fd, &st);
  const std::size_t size = static_cast<std::size_t>(st.st_size);
  std::unique_ptr<char[]> text(new char[size]);
  const bool whole = ::read(fd, text.get(), size) == static_cast<ssize_t>(size);
  ::close(fd);
  if (!whole) return -1;
  std::vector<long long> integers;
  std::vector<double> reals;
  std::vector<bool> flags;
  QStringList texts;
  long long lines = 0;
  for (const char *at = text.get(), *end = at + size; at < end;) {
    const char* eol = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
    if (!eol) eol = end;
    const char* stop = eol > at && eol[-1] == '\r' ? eol - 1 : eol;
    if (stop - at >= 2 && *at == '"') {
      texts.append(QString::fromUtf8(at + 1, stop - at - 2));
    } else if (stop > at && *at == '#') {
      flags.push_back(at[1] == 'T');
    } else {
      long long v = 0;
      const auto r = std::from_chars(at, stop, v);
      if (r.ec == std::errc() && r.ptr == stop) {
        integers.push_back(v);
      } else {
        double d = 0;
        std::from_chars(at, stop, d);
        reals.push_back(d);
      }
    }
    ++lines;
    at = eol + 1;
  }
  benchmark::DoNotOptimize(integers.data());
  benchmark::DoNotOptimize(reals.data());
  return lines;
}

long ProcStatusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string k;
  long value = 0;
  while (status >> k) {
    if (k == key) {
      status >> value;
      return value;
    }
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

template <typename T>
double Bytes(const QList<T>& list) {
  return static_cast<double>(list.size()) * sizeof(T);
}
double Bytes(const QString& text) { return static_cast<double>(text.size()) * sizeof(QChar); }
double Bytes(const QStringList& texts) {
  double b = static_cast<double>(texts.size()) * sizeof(QString);
  for (const QString& t : texts) b += Bytes(t);
  return b;
}
template <typename... Fields>
double Sum(const Fields&... fields) {
  return (0.0 + ... + Bytes(fields));
}

// The records' own bytes: the strings and arrays of the items a sheet holds, without what the
// allocator adds around them.
double RecordBytes(const tv::SheetTables& t) {
  double b = Bytes(t.DataSheetName);
  for (int i = 0; i < t.WaveCount; ++i) {
    const tv::WaveItem& w = t.WaveItems[i];
    b += Sum(w.Name, w.TriggerMode, w.Ch1Samples, w.Ch2Samples, w.Ch1Offset, w.Ch2Offset, w.Ch1VoltDiv, w.Ch2VoltDiv,
             w.TimeDiv, w.TimeOffset, w.AltCh1TimeDiv, w.AltCh2TimeDiv, w.AltCh1TimeOffset, w.AltCh2TimeOffset, w.Date,
             w.FftSamples, w.MathSamples, w.LaSamples, w.MathDisplay, w.FftDisplay);
  }
  for (int i = 0; i < t.MeasureCount; ++i) {
    const tv::MeasureItem& m = t.MeasureItems[i];
    b += Sum(m.Name, m.SettingLine);
    for (const tv::MeasureValue& v : m.Values) b += Sum(v.Value, v.PassFail);
  }
  for (int i = 0; i < t.DataCount; ++i) {
    const tv::DataItem& d = t.DataItems[i];
    b += Sum(d.Name, d.VoltageTexts, d.TimeTexts, d.Header, d.SelectedChannel);
  }
  for (int i = 0; i < t.RecordCount; ++i) {
    const tv::RecordItem& r = t.RecordItems[i];
    b += Sum(r.Name, r.FilePath, r.Samples, r.Channel, r.TimeDiv, r.Delay, r.VoltDiv, r.Offset, r.StateText);
  }
  for (int i = 0; i < t.MemoryWaveCount; ++i) {
    const tv::MemoryWaveItem& m = t.MemoryWaveItems[i];
    b += Sum(m.Name, m.FilePath, m.TriggerMode, m.Ch1Samples, m.Ch2Samples, m.LaSamples, m.MathDisplay, m.FftDisplay);
  }
  return b;
}

// Peak memory of a read (resident set, from a fresh peak) against the records' own bytes. With
// `reads` 2 the first read's records stay while the second runs: what a reader that kept a
// second copy would cost, so the ratio it gives is the one a copying reader would show.
void BM_ReadPeakMemory(benchmark::State& state) {
  WriteProgram();
  const int reads = static_cast<int>(state.range(0));
  for (auto _ : state) {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";  // restart the peak at the present size
    const long before = ProcStatusKb("VmRSS:");
    std::vector<std::unique_ptr<tv::SheetTables>> kept;
    for (int r = 0; r < reads; ++r) kept.push_back(ReadProgram());
    const long after = ProcStatusKb("VmRSS:");
    const long peak = ProcStatusKb("VmHWM:");
    if (!kept.back()) {
      state.SkipWithError("read failed");
      break;
    }
    const double records = RecordBytes(*kept.back());
    state.counters["held_MB"] = (after - before) / 1024.0;
    state.counters["records_MB"] = records / (1 << 20);
    state.counters["peak_MB"] = (peak - before) / 1024.0;
    state.counters["peak_over_records"] = double(peak - before) * 1024.0 / records;
  }
}
BENCHMARK(BM_ReadPeakMemory)->ArgName("reads")->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

// Program and baseline in the same iteration, so their ratio holds on a busy machine.
void BM_WriteAndReadAgainstBaseline(benchmark::State& state) {
  // One round first: the memory each side needs is the process's again (the peak-memory run
  // hands it back to the system).
  WriteProgram();
  ReadProgram();
  WriteBaseline();
  ReadBaseline();
  const long long lines = static_cast<long long>(Values().size());
  double write = 0, read = 0, baseWrite = 0, baseRead = 0;
  for (auto _ : state) {
    double t0 = Now();
    if (!WriteProgram()) state.SkipWithError("write failed");
    write += Seconds(t0);
    t0 = Now();
    auto t = ReadProgram();
    read += Seconds(t0);
    if (!t) state.SkipWithError("read failed");
    t.reset();
    t0 = Now();
    if (!WriteBaseline()) state.SkipWithError("baseline write failed");
    baseWrite += Seconds(t0);
    t0 = Now();
    if (ReadBaseline() != lines) state.SkipWithError("baseline lines differ");
    baseRead += Seconds(t0);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["write_s"] = write / n;
  state.counters["read_s"] = read / n;
  state.counters["base_write_s"] = baseWrite / n;
  state.counters["base_read_s"] = baseRead / n;
  state.counters["write_over_base"] = write / baseWrite;
  state.counters["read_over_base"] = read / baseRead;
  state.counters["file_MB"] = static_cast<double>(QFileInfo(SheetPath()).size()) / (1 << 20);
}
BENCHMARK(BM_WriteAndReadAgainstBaseline)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  tvbench::KeepFreedMemory();
  if (Folder().isEmpty() || !QDir(Folder()).exists()) {
    tvbench::Verdict().NotMeasured("Data Sheet write and read", "-", "no private folder for the files");
    return 1;
  }
  const tvbench::TimesReporter r = tvbench::RunBenchmarks(argc, argv);
  tvbench::Verdicts& v = tvbench::Verdict();
  const std::string both = "BM_WriteAndReadAgainstBaseline";
  v.AtMost("write the largest Data Sheet", "the same values formatted into one buffer, written in one call", 1.3,
           r.Counter(both, "write_over_base"));
  v.AtMost("read the largest Data Sheet", "one read of the whole file, split with memchr, every line converted", 1.3,
           r.Counter(both, "read_over_base"));
  v.AtMost("peak memory of a read", "the records' own bytes", 2, r.Counter("BM_ReadPeakMemory/reads:1", "peak_over_records"));
  return v.ExitCode();
}
