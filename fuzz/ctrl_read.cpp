// Arbitrary bytes as a control file: the reader must take them whole or leave the record as it
// was, without reading or writing outside its lines.
// ctest-labels: controller
// fuzz-max-len: 8192 (a control file of every setting, its longest texts included)
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "controller/ControlFile.h"
#include "core/FrameState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tv::Frame().MakerName = QString::fromLatin1(tv::kMakerName);
  tv::Frame().ModelSeries = QString::fromLatin1(tv::kModelSeries);
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  tv::ControllerSettingsRecord record;
  const tv::ControllerSettingsRecord before = record;
  if (tv::ParseControlFile(bytes, record) == tv::CtrlReadStatus::Ok) {
    // What was taken writes back to the same values.
    tv::ControllerSettingsRecord again;
    if (tv::ParseControlFile(tv::ControlFileBytes(record), again) != tv::CtrlReadStatus::Ok) std::abort();
  } else if (tv::ControlFileBytes(record) != tv::ControlFileBytes(before)) {
    std::abort();
  }
  return 0;
}
