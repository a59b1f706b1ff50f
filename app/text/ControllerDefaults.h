#pragma once
// The controller settings a new session starts from, their words in the language in force.

#include "model/ControllerSettings.h"

namespace tv {

// The defaults that a new control file starts with, words in the language in force; MathDisplay,
// FftDisplay and FiledText2 keep their texts.
void SetControllerDefaults(ControllerSettingsRecord& s);

}  // namespace tv
