#pragma once
// The program's texts in the language an input picks, loaded only when it changes.
#include "text/LoadLanguage.h"

namespace tvfuzz {

inline void UseLanguage(int language) {
  static int loaded = -1;
  if (loaded == language) return;
  tv::Language() = language;
  tv::LoadVocabularies(language);
  loaded = language;
}

}  // namespace tvfuzz
