// Writing and reading the largest Data Sheet the item limits allow (16 Wave, 16 Measure and 16
// Wave Data items of 17,000 rows, 4 Records of 1,953 frames, 3 Memory Waves of 1,048,576 samples
// with logic), against the same-run baselines of what the job demands at least: the same lines
// joined in memory and written in one call, and the whole file read in one call and split into
// its lines with memchr (limits 1.5). The read also reports its peak memory against the records'
// own bytes (their strings and arrays), a ratio above 2 when the reader holds a second copy of
// what it read, as the run that keeps two reads shows (limit 2 for one read).
//
// Files go to a private folder of their own in /dev/shm when it exists, so the disk does not
// decide the figures, and the folder goes with the program.
#include "BenchReport.h"

#include <QTemporaryDir>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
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

QString Folder() {
  static QTemporaryDir dir = [] {
    const QString shm = QStringLiteral("/dev/shm");
    return QTemporaryDir((QDir(shm).exists() ? shm : QDir::tempPath()) + QStringLiteral("/tellovance-bench-XXXXXX"));
  }();
  return dir.path();
}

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

// The lines of the program's file, for the baseline to write with stdio.
const std::vector<std::string>& Lines() {
  static const std::vector<std::string> lines = [] {
    if (!QFile::exists(SheetPath())) WriteProgram();
    std::ifstream in(SheetPath().toStdString(), std::ios::binary);
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line)) out.push_back(line.substr(0, line.size() - 1));  // without the CR
    return out;
  }();
  return lines;
}

// The same lines joined in memory and written in one call.
bool WriteBaseline() {
  std::size_t size = 0;
  for (const std::string& line : Lines()) size += line.size() + 2;
  std::unique_ptr<char[]> text(new char[size]);
  char* at = text.get();
  for (const std::string& line : Lines()) {
    std::memcpy(at, line.data(), line.size());
    at += line.size();
    *at++ = '\r';
    *at++ = '\n';
  }
  const int fd = ::open(BaselinePath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  const bool whole = ::write(fd, text.get(), size) == static_cast<ssize_t>(size);
  return ::close(fd) == 0 && whole;
}

// The whole file read in one call and split into its lines with memchr; the number of lines.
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
  long long lines = 0, bytes = 0;
  for (const char *at = text.get(), *end = at + size; at < end;) {
    const char* eol = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
    if (!eol) eol = end;
    bytes += eol - at;
    ++lines;
    at = eol + 1;
  }
  benchmark::DoNotOptimize(bytes);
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
  WriteProgram();
  const long long lines = static_cast<long long>(Lines().size());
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
  if (Folder().isEmpty() || !QDir(Folder()).exists()) {
    tvbench::Verdict().NotMeasured("Data Sheet write and read", "-", "no private folder for the files");
    return 1;
  }
  const tvbench::TimesReporter r = tvbench::RunBenchmarks(argc, argv);
  tvbench::Verdicts& v = tvbench::Verdict();
  const std::string both = "BM_WriteAndReadAgainstBaseline";
  v.AtMost("write the largest Data Sheet", "the same lines joined in memory, written in one call", 1.5,
           r.Counter(both, "write_over_base"));
  v.AtMost("read the largest Data Sheet", "one read of the whole file, split into lines with memchr", 1.5,
           r.Counter(both, "read_over_base"));
  v.AtMost("peak memory of a read", "the records' own bytes", 2, r.Counter("BM_ReadPeakMemory/reads:1", "peak_over_records"));
  return v.ExitCode();
}
