#pragma once
// The language index and the language switch, and the routines that put the texts of one
// language on the windows. Windows are found by their object names: the main window "frmMain",
// the panes "frmDataSheetTree" and "frmCtrlList" (docked as "DataSheet" and "Controller"), the
// item windows "frmWave", "frmData", "frmMeasure", "frmRecordPlay", "frmOpenWaveform".

#include <QString>
#include <functional>

class QWidget;

namespace tv {

// 0 Chinese, 1 English; 0 until LoadLanguageSetting has run.
int& Language();

// A text the program gives in both languages (UTF-8): Chinese under language 0, English under any
// other, as the string tables choose. The first form reads the language in force.
QString ByLanguage(const char* chinese, const char* english);
QString ByLanguage(int language, const char* chinese, const char* english);

// The user guide for the language last applied: the HTML page shipped inside the program,
// ":/help/en/index.html" or, for Chinese, ":/help/zh/index.html".
QString& HelpFile();

// Step 7 of the switch: the controller keeps its tree's expansion and rebuilds it. The
// controller window sets this; nothing happens while it is empty.
std::function<void()>& ControllerTreeRebuild();

void LoadLanguageSetting();
void SaveLanguageSetting();
// The vocabularies of `language` (message texts, state words, tree labels, measurement names,
// the untitled word and the root text), Qt's own texts of the language (button captions of
// message boxes, file dialogs) and Qt's default locale (zh_CN or en_US: dates, file types and
// numbers in Qt's own widgets; the program's number texts do not follow it). The main window loads them before it makes its panes, so that
// the Data Browser's first sheet takes the untitled word of the language.
void LoadVocabularies(int language);
// Puts every text of the program into `language`: the vocabularies, then the main window, its
// two panes and every open item window (found by their object names).
void ApplyLanguage(int language);
void TranslateStateStrings(int newLanguage, int oldLanguage);
// The switch of the Help menu's language entries: applies, translates the controller settings,
// stores the setting and rebuilds the controller tree.
void SwitchLanguage(int newLanguage);

// The main window and its panes (a null window is skipped).
void LoadMainMenuTexts(QWidget* frmMain, int language);
void LoadPopupMenuTexts(QWidget* frmDataSheetTree, QWidget* frmCtrlList, int language);
void LoadToolbarTexts(QWidget* frmMain, int language);
void LoadDataBrowserTexts(QWidget* frmDataSheetTree, int language);
void LoadControllerPaneTexts(QWidget* frmCtrlList, int language);
// Menu bar and toolbar of the main window together.
void RelabelMainWindow(QWidget* frmMain, int language);

// Dialogs, called by each dialog's load handler with Language().
void LoadNewDocTexts(QWidget* frmNewDoc, int language);
void LoadOpenDocTexts(QWidget* frmOpenDoc, int language);
void LoadOptionsTexts(QWidget* frmOptions, int language);
void LoadPanelTexts(QWidget* frmV_Panel, int language);
void LoadKeyboardTexts(QWidget* frmV_Key, int language);
void LoadAdjustTexts(QWidget* CtrlDialogAdjust, int language);
void LoadPassFailTexts(QWidget* frmPassFailed, int language);
void LoadSplashTexts(QWidget* frmSplash, int language);
void LoadAboutTexts(QWidget* frmAbout, int language);

// One item window, called whenever the Data Sheet code makes, shows, activates or renames it.
void LoadWaveWindowTexts(QWidget* frmWave, int language);
void LoadDataWindowTexts(QWidget* frmData, int language);
void LoadMeasureWindowTexts(QWidget* frmMeasure, int language);
void LoadRecordWindowTexts(QWidget* frmRecordPlay, int language);
void LoadMemoryWaveWindowTexts(QWidget* frmOpenWaveform, int language);

// Every open item window of a kind, at a language switch. The Wave window's progress label
// reads "更新" here; a Measure window then shows its rows again through its invokable
// DispMeasure(int slot); a Record window redraws its status line through its invokable
// DispMsg(int slot). The slot is the window's "tag" property.
void LoadAllWaveWindowTexts(int language);
void LoadAllDataWindowTexts(int language);
void LoadAllMeasureWindowTexts(int language);
void LoadAllRecordWindowTexts(int language);
void LoadAllMemoryWaveWindowTexts(int language);
// The Measure step of the switch under the name the controller's side uses.
inline void RelabelMeasureWindows(int language) { LoadAllMeasureWindowTexts(language); }

// Every window of the program with the object name `name`, top-level or inside another.
QList<QWidget*> FindWindows(const QString& name);

}  // namespace tv
