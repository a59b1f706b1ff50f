#pragma once
// The CSV export of a Memory Wave item (MemoryWaveCsvFile): the whole record as time and voltage
// columns, scaled by the settings as loaded from the file, so stepping and dragging never change
// what is written. A time column writes as many mantissa digits as its rows need to differ (two
// would give a thousand equal times in a row at 10 ns a sample). The export reads a snapshot taken at the click (the sample arrays are shared,
// not copied), writes on a worker thread through a save file and reports its progress in ten
// steps; a cancel or a failure leaves an existing file whole.

#include <QList>
#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "model/MemoryWaveItem.h"

class QIODevice;

namespace tv {

struct MemoryWaveCsvSnapshot {
  bool alternation = false;
  bool ch1Shown = false, ch2Shown = false;
  std::int32_t rows = 0;          // data lines
  std::int32_t n1 = 0, n2 = 0;    // samples of CH1's and CH2's columns
  double rate1 = 0, rate2 = 0;    // samples per second
  double middle1 = 0, middle2 = 0;
  std::int16_t position1 = 0, position2 = 0;  // loaded offsets in points
  float voltDiv1 = 0, voltDiv2 = 0;
  QList<std::int16_t> ch1, ch2;
};

enum class CsvRefusal { None, NoChannelShown, InvalidScale };

// The snapshot of the item, or why there is nothing to write: no channel shown, or a loaded
// volts/div of 0 or an offset beyond 16-bit points on either channel.
std::optional<MemoryWaveCsvSnapshot> TakeCsvSnapshot(const MemoryWaveItem& item, CsvRefusal* why = nullptr);

// A number as the export writes it: "0.00E+00" from 1 up, "0.00E-00" below (12345 1.23E+04,
// 0 0.00E00, -0.004 -4.00E-03), with `decimals` mantissa decimals. Returns the characters written
// into `out` (room for kCsvNumberRoom).
constexpr int kCsvNumberRoom = 32;
constexpr int kCsvMaxDecimals = 15;
int CsvNumber(double value, char* out, int decimals = 2);
QString CsvNumberText(double value, int decimals = 2);
// The time of row i of a time column: the middle row `h` at `middle`, one `period` a row.
inline double CsvTime(double middle, double period, std::int32_t h, std::int32_t i) { return middle + (i - h) * period; }
// The mantissa decimals of a time column of `rows` rows (at least 2): as many as it takes for
// every two consecutive rows to read differently.
int CsvTimeDecimals(double middle, double period, std::int32_t h, std::int32_t rows);
// The middle row (N / 2) and the progress step (N / 10), both rounded halves to even.
std::int32_t CsvMiddleIndex(std::int32_t n);
std::int32_t CsvProgressStep(std::int32_t n);

struct CsvWriteResult {
  bool ok = false;
  bool cancelled = false;
  QString error;  // the system's description of a failure
};

// Writes the header and data lines to `out`. `progress(percent, line)` runs at each tenth;
// `cancel` is read once a line.
CsvWriteResult WriteMemoryWaveCsv(const MemoryWaveCsvSnapshot& snapshot, QIODevice& out,
                                  const std::atomic<bool>* cancel = nullptr,
                                  const std::function<void(int percent, std::int32_t line)>& progress = {});
// The same into `path` through a save file: committed only when every line was written.
CsvWriteResult SaveMemoryWaveCsv(const MemoryWaveCsvSnapshot& snapshot, const QString& path,
                                 const std::atomic<bool>* cancel = nullptr,
                                 const std::function<void(int percent, std::int32_t line)>& progress = {});

// One export on a worker thread. Signals come on the thread that started it.
class CsvExportJob : public QObject {
  Q_OBJECT
 public:
  explicit CsvExportJob(QObject* parent = nullptr);
  ~CsvExportJob() override;  // cancels and waits for the worker

  bool Running() const { return running_; }
  void Start(MemoryWaveCsvSnapshot snapshot, const QString& path);
  void Cancel() { cancel_ = true; }
  // Cancels and waits for the worker to leave (a closing window).
  void Abort();

 signals:
  void progressed(int percent);
  void finished(tv::CsvWriteResult result);

 private:
  void Join();

  std::thread worker_;
  std::atomic<bool> cancel_{false};
  bool running_ = false;
};

}  // namespace tv
