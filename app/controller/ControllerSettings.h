#pragma once
// The DSO Controller's one settings record: the instrument setup as display words and value
// texts of the current language.

#include <QString>

namespace tv {

struct ControllerSettingsRecord {
  QString MathDisplay;  // the ON or OFF word of the instrument's Math display state
};

ControllerSettingsRecord& ControllerSettings();

}  // namespace tv
