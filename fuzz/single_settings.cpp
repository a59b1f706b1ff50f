// ctest-labels: core text transfer
// fuzz-max-len: 40000 (the folders of every kind of file dialog, one past the longest path taken)
// fuzz-replay-runs: 1000 (every input writes a settings file and reads it through a new store)
// Arbitrary bytes as the program's settings file, read by the readers that take one stored text
// where the program needs it, as it calls them: the language at start (LoadLanguageSetting), the
// folder a file dialog of each kind starts in (FileDialogStart) and the progress window's place
// (ProgressPlacement, with the stored texts and a screen size in twips). The language changes only
// with a number and saves and reads back the same; a dialog starts in an existing folder, the home
// folder or the one stored, which then stays stored; the progress window's place lies on the
// screen or takes the fallback, and a place it gives saves and reads back the same.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/FileFolders.h"
#include "core/SettingsStore.h"
#include "core/Twips.h"
#include "support/Check.h"
#include "text/LoadLanguage.h"
#include "transfer/frmPrgress.h"

namespace {

using tvfuzz::Check;

// Every kind of file the program's dialogs open or save.
const char* const kKinds[] = {"DataSheet", "ControlFile", "Waveform", "Csv", "Record", "Export", "Bitmap", "Pdf"};

// Screens in pixels: none at all (the window's fallback), small, common and very large.
constexpr int kScreens[][2] = {{1024, 768}, {640, 480}, {1920, 1080}, {7680, 4320}};

const QString kProgressSection = QStringLiteral("Settings_VQ4400E");

// The language takes a stored number (as QString reads one), rounded, where it fits an int; any
// other text leaves the language held. What it holds then saves and reads back the same.
void CheckLanguage() {
  bool number = false;
  const double value = tv::GetSetting(QStringLiteral("Tellovance_Language"), QStringLiteral("Language"),
                                      QStringLiteral("1")).trimmed().toDouble(&number);
  const bool sets = number && std::fabs(value) <= 2147483647.0;
  for (int held : {0, 1}) {
    tv::Language() = held;
    tv::LoadLanguageSetting();
    Check(tv::Language() == (sets ? static_cast<int>(std::nearbyint(value)) : held));
  }
  const int read = tv::Language();
  tv::SaveLanguageSetting();
  tv::Language() = read == 0 ? 1 : 0;
  tv::LoadLanguageSetting();
  Check(tv::Language() == read);
}

void CheckFolders() {
  const QString home = QDir::homePath();
  const QString section = QLatin1String(tv::kFoldersSection);
  for (const char* name : kKinds) {
    const QString kind = QLatin1String(name);
    const QString stored = tv::GetSetting(section, kind);
    const QString start = tv::FileDialogStart(kind);
    const QFileInfo folder(start);
    Check(folder.isAbsolute() && folder.isDir());
    if (start != home) Check(folder == QFileInfo(stored) && tv::GetSetting(section, kind) == stored);
    Check(tv::FileDialogStart(kind) == start);
  }
}

void CheckProgressPlace() {
  const QString left = tv::GetSetting(kProgressSection, QStringLiteral("ProgressLeft"), QStringLiteral("500"));
  const QString top = tv::GetSetting(kProgressSection, QStringLiteral("ProgressTop"), QStringLiteral("800"));
  for (const auto& screen : kScreens) {
    const int w = tv::PxToTwips(screen[0]), h = tv::PxToTwips(screen[1]);
    const tv::ProgressPosition p = tv::ProgressPlacement(left, top, w, h);
    Check(p.left == 400 || (p.left >= -tv::kProgressWidthTwips && p.left <= w));
    Check(p.top == 600 || (p.top >= -tv::kProgressHeightTwips && p.top <= h));
    const tv::ProgressPosition again = tv::ProgressPlacement(QString::number(p.left), QString::number(p.top), w, h);
    Check(again.left == p.left && again.top == p.top);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Two folders in turn, so that every input is read by a new store, as at a program start; in
  // memory where the system has it.
  static QTemporaryDir root(QDir(QStringLiteral("/dev/shm")).exists()
                                ? QStringLiteral("/dev/shm/fuzz_single_settings-XXXXXX")
                                : QDir::tempPath() + QStringLiteral("/fuzz_single_settings-XXXXXX"));
  static unsigned turn = 0;
  const QString folder = root.filePath(QString::number(turn++ % 2));
  qputenv("TELLOVANCE_CONFIG_DIR", folder.toLocal8Bit());
  Check(root.isValid() && QDir().mkpath(folder));
  {
    QFile f(tv::SettingsFilePath());
    Check(f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
          f.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
  }
  CheckLanguage();
  CheckFolders();
  CheckProgressPlace();
  return 0;
}
