// Placeholder of the language module: the index exists, nothing is relabelled yet.
#include "text/LoadLanguage.h"

namespace tv {

int& Language() {
  static int language = 0;
  return language;
}

void LoadLanguageSetting() { Language() = 1; }
void SaveLanguageSetting() {}
void ApplyLanguage(int) {}
void TranslateStateStrings(int, int) {}

}  // namespace tv
