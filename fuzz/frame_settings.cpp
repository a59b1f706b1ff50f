// ctest-labels: frame
// fuzz-max-len: 40000 (both recent-file lists of four paths as long as a path may be)
// Arbitrary bytes as the program's settings file, read through the settings store as the program
// reads it at start: the program and link settings (each stored text converts or leaves the held
// value), the window place (always a pixel rectangle) and both recent-file lists. Reading writes
// nothing back; what was read saves and reads again to the same values; a file opened afterwards
// heads its list, which keeps at most four entries.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/FrameState.h"
#include "core/SettingsStore.h"
#include "frame/ProgramSettings.h"
#include "link/VQ4400Cmd.h"
#include "sheet/RecentFiles.h"
#include "support/Check.h"

namespace {

using tvfuzz::Check;

QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Everything LoadProgramSettings fills, for comparing two reads.
struct Held {
  bool a, b, c;
  int io, port, gpib, interval;
  QString baud, refresh;
  tv::MainWindowPlace place;
  bool operator==(const Held& o) const {
    auto near = [](float x, float y) { return std::fabs(x - y) <= 1e-6f * std::fmax(1.0f, std::fabs(x)); };
    return a == o.a && b == o.b && c == o.c && io == o.io && port == o.port && gpib == o.gpib &&
           interval == o.interval && baud == o.baud && refresh == o.refresh &&
           near(place.MainLeft, o.place.MainLeft) && near(place.MainTop, o.place.MainTop) &&
           near(place.MainWidth, o.place.MainWidth) && near(place.MainHeight, o.place.MainHeight);
  }
};

Held Now() {
  const tv::ProgramSettings& s = tv::Frame().Settings;
  const tv::LinkState& l = tv::Link();
  return {s.StartupCheckHardware, s.StartupLoadSheet, s.StartupLoadCtrl, l.ScopeIOType, l.ComPort, l.GpibAddress,
          s.RefreshInterval, l.BaudRate, s.RefreshType, s.Place};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One folder, its file written anew for each input (in memory where the system has it). Between
  // inputs the store is left on another folder, which holds no file: every input is thus read by a
  // new store, as at a program start, and the store of the input before is gone with nothing of it
  // kept. Nor do the held settings keep what an input read, so no input leaves memory behind for a
  // later one to free, which would make every input look like a leak to check for.
  static QTemporaryDir root(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/fuzz_settings-XXXXXX")
                                                                      : QDir::tempPath() + QStringLiteral("/fuzz_settings-XXXXXX"));
  static const QByteArray folder = root.filePath(QStringLiteral("settings")).toLocal8Bit();
  static const QByteArray between = root.filePath(QStringLiteral("between")).toLocal8Bit();
  qputenv("TELLOVANCE_CONFIG_DIR", folder);
  const QString path = tv::SettingsFilePath();
  const tvfuzz::AtEnd leave{[&path] {
    QFile::remove(path);
    tv::Frame().Settings = tv::ProgramSettings{};
    tv::Link() = tv::LinkState{};
    qputenv("TELLOVANCE_CONFIG_DIR", between);
    (void)tv::HasSetting(tv::kGeneralSection, QStringLiteral("StartupLoadSheet"));
  }};
  if (size > 0) {
    Check(root.isValid() && QDir().mkpath(QString::fromLocal8Bit(folder)));
    QFile f(path);
    Check(f.open(QIODevice::WriteOnly) && f.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
  }

  tv::Frame().Settings = tv::ProgramSettings{};
  tv::Link() = tv::LinkState{};
  tv::LoadProgramSettings();
  const tv::MainWindowPlace& p = tv::Frame().Settings.Place;
  Check(std::isfinite(p.MainLeft) && std::isfinite(p.MainTop) && std::isfinite(p.MainWidth) &&
        std::isfinite(p.MainHeight));
  (void)tv::PixelsFromPlace(p);
  const QString sections[] = {QLatin1String(tv::kRecentCtrlSection), QLatin1String(tv::kRecentSheetSection)};
  for (const QString& section : sections) {
    const QStringList files = tv::RecentFiles(section);
    Check(files.size() <= 4 && !files.contains(QString()));
  }
  tv::SyncSettings();  // a file that does not parse may say so; it must still be left alone
  Check(FileBytes(path) == QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));

  // What was read saves and reads back the same.
  const Held first = Now();
  tv::SaveProgramSettings(tv::Frame().Settings.Place);
  tv::Frame().Settings = tv::ProgramSettings{};
  tv::Link() = tv::LinkState{};
  tv::LoadProgramSettings();
  Check(Now() == first);

  // A file opened now heads its list, which keeps four entries: what the file holds past the fourth
  // stays as it was.
  const QString fifth = QStringLiteral("RecentFile5");
  auto past = [&](const QString& section) {
    return tv::HasSetting(section, fifth) ? std::optional<QString>(tv::GetSetting(section, fifth)) : std::nullopt;
  };
  const std::optional<QString> before[] = {past(sections[0]), past(sections[1])};
  const QString opened = QStringLiteral("/fuzz/opened.tvs");
  tv::InsertRecentSheetFile(opened);
  tv::InsertRecentCtrlFile(opened);
  for (int k = 0; k < 2; ++k) {
    const QStringList files = tv::RecentFiles(sections[k]);
    Check(!files.isEmpty() && files.first() == opened && files.size() <= 4 && past(sections[k]) == before[k]);
  }
  tv::SyncSettings();
  return 0;
}
