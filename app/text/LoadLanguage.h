#pragma once
// The language index and the language switch.

namespace tv {

// 0 Chinese, 1 English; 0 until LoadLanguageSetting has run.
int& Language();

void LoadLanguageSetting();
void SaveLanguageSetting();
// Puts every text of the program into `language`: the vocabularies, then the main window, its
// two panes and every open item window (found by their object names).
void ApplyLanguage(int language);
void TranslateStateStrings(int newLanguage, int oldLanguage);

}  // namespace tv
