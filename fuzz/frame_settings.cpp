// ctest-labels: frame
// The program settings file: any stored text, read as each kind of setting, converts or is
// refused without overflow; a converted window place always gives a pixel rectangle.
#include <cstddef>
#include <cstdint>

#include <QString>

#include "frame/ProgramSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  (void)tv::SettingToBool(text);
  (void)tv::SettingToInt(text);
  if (auto v = tv::SettingToSingle(text)) {
    (void)tv::SingleToSetting(*v);
    (void)tv::PixelsFromPlace({*v, -*v, *v, *v});
  }
  return 0;
}
