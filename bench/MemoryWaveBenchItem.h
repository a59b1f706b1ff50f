#pragma once
// The record the Memory Wave benchmarks draw, drag and export: a noisy sine on both channels and
// 16 logic channels toggling at their own rates, zoomed out so that the record spans 10 of the 12
// divisions. And the largest waveform file with the least its load demands, which the figures of
// its load and of its open compare with.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "BenchReport.h"
#include "fixtures/WaveformFixtures.h"
#include "link/SystemData.h"
#include "memwave/MemoryWaveRender.h"
#include "model/MemoryWaveItem.h"

inline tv::MemoryWaveItem MakeBenchItem(std::int32_t n) {
  using namespace tv;
  MemoryWaveItem item;
  item.FileLoaded = item.YtMode = item.ColourDisplay = item.GridOn = true;
  item.HasCh1 = item.HasCh2 = item.HasLa = true;
  item.TriggerMode = QStringLiteral("EDGE");
  item.FftDisplay = QStringLiteral("OFF");
  item.PointsAcross = 600;
  item.PointCount = n;
  item.SampleRate = 1e8f;
  item.LaRateSelectTime = 1e-6;
  item.TimeDiv = n * 1e-8 / 10;
  item.Ch1VoltDiv = item.Ch1AcqVoltDiv = item.Ch2VoltDiv = item.Ch2AcqVoltDiv = 0.5f;
  item.Ch1Samples = QList<std::int16_t>(n + 1, std::int16_t(0));
  item.Ch2Samples = QList<std::int16_t>(n + 1, std::int16_t(0));
  for (std::int32_t i = 0; i < n; ++i) {
    const double t = double(i) / n;
    item.Ch1Samples[i] = static_cast<std::int16_t>(125 + 80 * std::sin(t * 40) + (std::int64_t{i} * 7919) % 9 - 4);
    item.Ch2Samples[i] = static_cast<std::int16_t>(125 + 60 * std::cos(t * 25) + (std::int64_t{i} * 104729) % 7 - 3);
  }
  const qsizetype laElements = (n > kMemoryWaveLaWords ? n : 2 * qsizetype(n)) + 1;
  const std::int32_t words = n > kMemoryWaveLaWords ? n / 2 : n;
  item.LaSamples = QList<std::int16_t>(laElements, std::int16_t(0));
  for (std::int32_t i = 0; i < words; ++i) {
    const std::int64_t k = std::int64_t(i) * 300 / words * 64;  // the same pattern on screen at any length
    item.LaSamples[i] = static_cast<std::int16_t>(k ^ (k >> 3) ^ (k >> 7));
  }
  SystemData sd;
  sd.Ch1Shown = sd.Ch2Shown = sd.LaShown = 1;
  sd.LaMask = 0xFFFF;
  sd.LaSelected = 5;
  for (int k = 0; k < 16; ++k) sd.LaRows[k] = static_cast<std::int16_t>(222 - 12 * k);
  item.SystemData = EncodeSystemData(sd);
  return item;
}

// A redraw of a record's picture as the view makes it: the grid copied from its cache, then the
// traces drawn over it.
struct BenchRedraw {
  tv::GridCache grid;
  tv::MemoryWaveLook look;
  QImage picture;
  explicit BenchRedraw(double zoom) { look.Zoom = zoom; }
  void operator()(const tv::MemoryWaveItem& item) {
    tv::CopyMemoryWaveGrid(grid, picture, item, look);
    tv::DrawOSC(picture, item, look);
    benchmark::DoNotOptimize(picture.constBits());
  }
};

// Before the application starts: freed blocks stay with the process, for the baselines as for the
// measured code (the figures compare the work, not how often the system hands the same pages
// back), and the windows draw offscreen unless a platform is named.
inline void PrepareMemoryWaveBench() {
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Writes the largest waveform file (every point of both channels and the logic words) into
// `folder`; its path, empty when it could not be written.
inline QString WriteLargestWaveformFile(const QString& folder) {
  tvfix::WfmFields largest;
  largest.points = tv::kMemoryWaveLaWords;
  largest.ch2On = 1;
  largest.laOn = 1;
  const QByteArray bytes = tvfix::WriteWfm(largest);
  const QString path = QDir(folder).filePath(QStringLiteral("largest.wfm"));
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return {};
  return path;
}

namespace memwavebench {
__attribute__((noinline)) inline void Widen(const std::uint8_t* from, std::int16_t* to, std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i) to[i] = from[i];
  to[n] = 0;
}
}  // namespace memwavebench

// The arrays a load of the largest file fills: each channel's samples and the logic words.
struct WidenedRecord {
  std::unique_ptr<std::int16_t[]> ch1, ch2, la;
};

// The least a load of the largest file must do: the file in one read, each channel's bytes widened
// into a 16-bit array of the item's size (the points and one element more) and the logic words
// copied into theirs. Nothing when the file did not read whole.
inline std::optional<WidenedRecord> ReadAndWidenLargest(const QByteArray& path) {
  constexpr std::int32_t n = tv::kMemoryWaveLaWords;
  constexpr qsizetype kFirstBlock = 276, laBytes = 2 * qsizetype(n);
  const int fd = ::open(path.constData(), O_RDONLY);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  fstat(fd, &st);
  std::unique_ptr<std::uint8_t[]> file(new std::uint8_t[static_cast<std::size_t>(st.st_size)]);
  const bool whole = ::read(fd, file.get(), static_cast<std::size_t>(st.st_size)) == st.st_size;
  ::close(fd);
  if (!whole || st.st_size < kFirstBlock + 2 * n + laBytes) return std::nullopt;
  WidenedRecord r{std::unique_ptr<std::int16_t[]>(new std::int16_t[n + 1]),
                  std::unique_ptr<std::int16_t[]>(new std::int16_t[n + 1]),
                  std::unique_ptr<std::int16_t[]>(new std::int16_t[laBytes + 1])};
  memwavebench::Widen(file.get() + kFirstBlock, r.ch1.get(), n);
  memwavebench::Widen(file.get() + kFirstBlock + n, r.ch2.get(), n);
  std::memcpy(r.la.get(), file.get() + kFirstBlock + 2 * n, laBytes);
  std::memset(reinterpret_cast<char*>(r.la.get()) + laBytes, 0, laBytes + 2);
  benchmark::DoNotOptimize(r.ch1.get());
  benchmark::DoNotOptimize(r.ch2.get());
  benchmark::DoNotOptimize(r.la.get());
  return r;
}
