// The language setting, the language switch and the relabelling of the program's windows.
#include "text/LoadLanguage.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMetaMethod>
#include <QPointer>
#include <QTranslator>
#include <QVariant>
#include <QWidget>
#include <cmath>
#include <initializer_list>

#include "model/ControllerSettings.h"
#include "core/SettingsStore.h"
#include "text/StringFunc.h"
#include "text/StringRES.h"
#include "text/WindowTexts.h"

namespace tv {

namespace {

const QString kSection = QStringLiteral("Tellovance_Language");
const QString kKey = QStringLiteral("Language");

// Language() can hold other numbers, since LoadLanguageSetting does not limit it to these two;
// functions that need a real text column test with this first.
bool IsLanguage(int language) { return language == 0 || language == 1; }

// The window's slot from its tag (decimal text); -1 when it has none.
int SlotOf(QWidget* window) {
  bool ok = false;
  // A missing tag reads as an empty text, which toInt refuses, so it gives -1 like any other text
  // that is no number; the tag "3" gives 3.
  const int slot = window->property("tag").toString().toInt(&ok);
  return ok ? slot : -1;
}

// Calls a window's method by name, so this code needs no knowledge of the window's class. The
// method must be known to Qt's meta-object system. It gives false without a call when the window
// has no slot or no such method, and the direct connection means the work is done on return.
bool CallSlotMethod(QWidget* window, const char* signature, const char* name) {
  const int slot = SlotOf(window);
  if (slot < 0 || window->metaObject()->indexOfMethod(QMetaObject::normalizedSignature(signature)) < 0)
    return false;
  return QMetaObject::invokeMethod(window, name, Qt::DirectConnection, Q_ARG(int, slot));
}

}  // namespace

// One value for the whole program, handed out by reference so that callers can assign it.
// Assigning alone relabels nothing; SwitchLanguage does the complete change. It is 0, Chinese,
// until a setting is loaded.
int& Language() {
  static int language = 0;
  return language;
}

QString ByLanguage(const char* chinese, const char* english) { return ByLanguage(Language(), chinese, english); }

QString ByLanguage(int language, const char* chinese, const char* english) {
  // Any language other than 0 gives the English text, so an unusual stored number still yields
  // readable words.
  return QString::fromUtf8(language == 0 ? chinese : english);
}

// Empty until ApplyLanguage has run once.
QString& HelpFile() {
  static QString file;
  return file;
}

// A hook that stays empty until another part of the program assigns it; SwitchLanguage tests it
// before the call.
std::function<void()>& ControllerTreeRebuild() {
  static std::function<void()> rebuild;
  return rebuild;
}

void LoadLanguageSetting() {
  // A text that is no number leaves the language as it is; a fraction is rounded.
  bool ok = false;
  // With nothing stored the default text "1" makes the program start in English, although
  // Language() itself begins at 0.
  const double value = GetSetting(kSection, kKey, QStringLiteral("1")).trimmed().toDouble(&ok);
  // The range is tested before the cast because converting a double that does not fit into an int
  // is undefined in C++.
  if (!ok || !std::isfinite(value) || std::fabs(value) > 2147483647.0) return;
  // In the default rounding mode halves go to the even neighbour: "0.5" gives 0 and "1.5" gives 2.
  // Numbers beyond 0 and 1 are kept as they are.
  Language() = static_cast<int>(std::nearbyint(value));
}

void SaveLanguageSetting() { SaveSetting(kSection, kKey, QString::number(Language())); }

// Searches the top-level windows and everything inside them, as a pane or item window may be
// either. A window that is top-level and also has a parent turns up twice, so what is done with
// the results must bear repeating.
QList<QWidget*> FindWindows(const QString& name) {
  QList<QWidget*> found;
  // Without a widget application there are no windows to look through, and the empty list turns
  // the callers' loops into no-ops.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return found;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->objectName() == name) found.append(top);
    found.append(top->findChildren<QWidget*>(name));
  }
  return found;
}

// ---- Main window and panes ---------------------------------------------------------------

void LoadMainMenuTexts(QWidget* frmMain, int language) { ApplyWindowTexts(frmMain, "MainMenu", language); }

// Callers pass null for the window they do not mean, as the data browser's constructor does, so
// ApplyWindowTexts has to accept a null window.
void LoadPopupMenuTexts(QWidget* frmDataSheetTree, QWidget* frmCtrlList, int language) {
  ApplyWindowTexts(frmDataSheetTree, "DataBrowserPopup", language);
  ApplyWindowTexts(frmCtrlList, "ControllerPopup", language);
}

void LoadToolbarTexts(QWidget* frmMain, int language) { ApplyWindowTexts(frmMain, "Toolbar", language); }

void LoadDataBrowserTexts(QWidget* frmDataSheetTree, int language) {
  const WindowTextTable* table = FindWindowTextTable("DataBrowser");
  if (!frmDataSheetTree || !table || !IsLanguage(language)) return;
  // The sheet node takes the untitled word only while it shows one: a sheet with a name keeps it.
  WindowTextTable withoutSheetNode = *table;
  // Shortening the copy keeps only the table's first two entries, so this relies on the sheet
  // node's entry coming after them. The shared table itself is not changed.
  withoutSheetNode.count = 2;
  ApplyWindowTexts(frmDataSheetTree, withoutSheetNode, language);
  QObject* tree = FindControl(frmDataSheetTree, QStringLiteral("DataSheetTree"));
  // Compared with the untitled word of both languages, since the node may still show the previous
  // one. On a switch to 1 the Chinese untitled word is replaced, while a name such as "Test7"
  // stays.
  const QString current = TreeNodeText(tree, 2);
  if (current.isEmpty() || current == UntitledNameOf(0) || current == UntitledNameOf(1))
    SetControlText(tree, TextSlot::TreeNode, 2, UntitledNameOf(language));
}

void LoadControllerPaneTexts(QWidget* frmCtrlList, int language) {
  ApplyWindowTexts(frmCtrlList, "ControllerPane", language);
}

void RelabelMainWindow(QWidget* frmMain, int language) {
  LoadMainMenuTexts(frmMain, language);
  LoadToolbarTexts(frmMain, language);
}

// ---- Dialogs -----------------------------------------------------------------------------

void LoadNewDocTexts(QWidget* w, int language) { ApplyWindowTexts(w, "NewDoc", language); }
void LoadOpenDocTexts(QWidget* w, int language) { ApplyWindowTexts(w, "OpenDoc", language); }
void LoadOptionsTexts(QWidget* w, int language) { ApplyWindowTexts(w, "Options", language); }
void LoadPanelTexts(QWidget* w, int language) { ApplyWindowTexts(w, "Panel", language); }
void LoadKeyboardTexts(QWidget* w, int language) { ApplyWindowTexts(w, "Keyboard", language); }
void LoadAdjustTexts(QWidget* w, int language) { ApplyWindowTexts(w, "Adjust", language); }
void LoadPassFailTexts(QWidget* w, int language) { ApplyWindowTexts(w, "PassFail", language); }
void LoadSplashTexts(QWidget* w, int language) { ApplyWindowTexts(w, "Splash", language); }
void LoadAboutTexts(QWidget* w, int language) { ApplyWindowTexts(w, "About", language); }

// ---- Item windows ------------------------------------------------------------------------

void LoadWaveWindowTexts(QWidget* w, int language) { ApplyWindowTexts(w, "WaveWindow", language); }
void LoadDataWindowTexts(QWidget* w, int language) { ApplyWindowTexts(w, "DataWindow", language); }
void LoadMeasureWindowTexts(QWidget* w, int language) { ApplyWindowTexts(w, "MeasureWindow", language); }
void LoadRecordWindowTexts(QWidget* w, int language) { ApplyWindowTexts(w, "RecordWindow", language); }
void LoadMemoryWaveWindowTexts(QWidget* w, int language) { ApplyWindowTexts(w, "MemoryWaveWindow", language); }

// Relabels the open windows of one kind, found by object name. A language other than 0 or 1
// changes nothing here or in the sister functions below.
void LoadAllWaveWindowTexts(int language) {
  if (!IsLanguage(language)) return;
  for (QWidget* w : FindWindows(QStringLiteral("frmWave"))) {
    LoadWaveWindowTexts(w, language);
    // At a switch the Chinese progress label has no leading blanks.
    if (language == 0)
      SetControlText(FindControl(w, QStringLiteral("LblRefreshText")), TextSlot::Caption, 0, QString::fromUtf8("更新"));
  }
}

void LoadAllDataWindowTexts(int language) {
  if (!IsLanguage(language)) return;
  for (QWidget* w : FindWindows(QStringLiteral("frmData"))) LoadDataWindowTexts(w, language);
}

void LoadAllMeasureWindowTexts(int language) {
  if (!IsLanguage(language)) return;
  for (QWidget* w : FindWindows(QStringLiteral("frmMeasure"))) {
    LoadMeasureWindowTexts(w, language);
    // Comes after the labels. The result is not needed: a window without a slot or without this
    // method is simply passed over.
    CallSlotMethod(w, "DispMeasure(int)", "DispMeasure");
  }
}

// TranslateStateText takes the language and not the slot, so it cannot go through CallSlotMethod
// and checks for the slot and the method itself.
void LoadAllRecordWindowTexts(int language) {
  if (!IsLanguage(language)) return;
  for (QWidget* w : FindWindows(QStringLiteral("frmRecordPlay"))) {
    LoadRecordWindowTexts(w, language);
    // The status line keeps its state word in the item; it follows the language before the
    // window draws it again.
    if (SlotOf(w) >= 0 && w->metaObject()->indexOfMethod("TranslateStateText(int)") >= 0)
      QMetaObject::invokeMethod(w, "TranslateStateText", Qt::DirectConnection, Q_ARG(int, language));
    CallSlotMethod(w, "DispMsg(int)", "DispMsg");
  }
}

void LoadAllMemoryWaveWindowTexts(int language) {
  if (!IsLanguage(language)) return;
  for (QWidget* w : FindWindows(QStringLiteral("frmOpenWaveform"))) LoadMemoryWaveWindowTexts(w, language);
}

// ---- Applying a language -----------------------------------------------------------------

namespace {

// Texts of Qt's file dialogs that Qt's own Chinese translation leaves in English.
class FileDialogTexts final : public QTranslator {
 public:
  using QTranslator::QTranslator;
  // The texts are in the code and no file is loaded, so the base class would report this
  // translator as empty.
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char*, int) const override {
    struct Entry {
      const char* context;
      const char* source;
      const char* chinese;
    };
    static constexpr Entry kEntries[] = {
        {"QAbstractFileIconProvider", "Folder", "文件夹"},
        {"QAbstractFileIconProvider", "Drive", "驱动器"},
        {"QAbstractFileIconProvider", "Shortcut", "快捷方式"},
        {"QAbstractFileIconProvider", "Unknown", "未知"},
    };
    if (!context || !source) return {};
    // Context and source must both match, so the same English word used elsewhere in Qt is not
    // translated by accident.
    for (const Entry& e : kEntries)
      if (qstrcmp(context, e.context) == 0 && qstrcmp(source, e.source) == 0) return QString::fromUtf8(e.chinese);
    // A null string tells Qt that this translator has no answer, and it goes on to the next one or
    // to the source text.
    return {};
  }
};

// Qt's own side of the language: its texts (the Yes/No/Cancel/OK of message boxes, "Look in",
// "File name" ... of the file dialogs) from Qt's translation of the language, English needing
// none, and the default locale, which dates, file types and numbers inside Qt's widgets and
// dialogs follow. The program's own number texts never read the default locale (they use the
// system's separator or the C locale), so they stay as they are.
void LoadQtLanguage(int language) {
  // A QPointer turns null when its object is deleted. After the application object is gone, or
  // after the failed load below, the next call therefore makes a new translator and does not use a
  // dead one.
  static QPointer<QTranslator> qtbase;  // both owned by the application object
  static QPointer<QTranslator> fileDialog;
  if (!IsLanguage(language) || !QCoreApplication::instance()) return;
  QLocale::setDefault(language == 0 ? QLocale(QLocale::Chinese, QLocale::China)
                                    : QLocale(QLocale::English, QLocale::UnitedStates));
  // English only takes the translators out of use. The objects are kept, so a later change to
  // Chinese need not load them again.
  if (language == 1) {
    for (QTranslator* t : {qtbase.data(), fileDialog.data()})
      if (t) QCoreApplication::removeTranslator(t);
    return;
  }
  if (!fileDialog) fileDialog = new FileDialogTexts(QCoreApplication::instance());
  // When the load fails, the delete sets `qtbase` back to null: the loop below skips it, and the
  // next time Chinese is applied the load is tried again.
  if (!qtbase) {
    qtbase = new QTranslator(QCoreApplication::instance());
    if (!qtbase->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      delete qtbase.data();  // the translation is not installed: Qt keeps its English texts
  }
  // Installed once, however often Chinese is applied; the one installed last is asked first.
  for (QTranslator* t : {fileDialog.data(), qtbase.data()}) {
    if (!t) continue;
    // Removing a translator that is not installed does no harm, so the first pass needs no special
    // case. `qtbase` goes in last, which leaves `fileDialog` to answer only where Qt's own
    // translation has nothing.
    QCoreApplication::removeTranslator(t);
    QCoreApplication::installTranslator(t);
  }
}

}  // namespace

// Has to run before anything that reads the new words through Strings(), above all
// TranslateStateStrings, which takes its replacement words from there.
void LoadVocabularies(int language) {
  LoadMessages(language);
  LoadStateLabels(language);
  LoadTreeLabels(language);
  LoadMeasureNames(language);
  LoadQtLanguage(language);
}

// Brings the words and the open windows to the given language but neither sets Language() nor
// saves it; that is left to the caller.
void ApplyLanguage(int language) {
  // The user guide (shipped inside the program) and the check marks of the language submenu.
  const bool chinese = language == 0;
  // Any language but 0 counts as English for the guide and the check marks, while the LoadAll
  // functions further down ignore everything except 0 and 1.
  HelpFile() = chinese ? QStringLiteral(":/help/zh/index.html") : QStringLiteral(":/help/en/index.html");
  const QList<QWidget*> mains = FindWindows(QStringLiteral("frmMain"));
  for (QWidget* frmMain : mains) {
    for (const auto& [name, checked] : {std::pair{"mnuLanguageChinese", chinese}, std::pair{"mnuLanguageEnglish", !chinese}}) {
      if (auto* entry = qobject_cast<QAction*>(FindControl(frmMain, QString::fromLatin1(name)))) {
        // An action that is not checkable ignores setChecked, so this comes first.
        entry->setCheckable(true);
        entry->setChecked(checked);
      }
    }
  }

  // The words are loaded before the windows, because some windows redraw their contents while they
  // are relabelled and should find the new words by then.
  LoadVocabularies(language);

  const QList<QWidget*> browsers = FindWindows(QStringLiteral("frmDataSheetTree"));
  const QList<QWidget*> controllers = FindWindows(QStringLiteral("frmCtrlList"));
  for (QWidget* w : mains) LoadMainMenuTexts(w, language);
  for (QWidget* w : browsers) LoadPopupMenuTexts(w, nullptr, language);
  for (QWidget* w : controllers) LoadPopupMenuTexts(nullptr, w, language);
  for (QWidget* w : mains) LoadToolbarTexts(w, language);
  for (QWidget* w : browsers) LoadDataBrowserTexts(w, language);
  for (QWidget* w : controllers) LoadControllerPaneTexts(w, language);

  LoadAllWaveWindowTexts(language);
  LoadAllDataWindowTexts(language);
  LoadAllMeasureWindowTexts(language);
  LoadAllRecordWindowTexts(language);
  LoadAllMemoryWaveWindowTexts(language);
}

// ---- Translating the controller settings -------------------------------------------------

namespace {

// Finds a setting's word through the old language and writes the new one from Strings(), which
// must therefore already hold the new language. It keeps no state besides the old language.
class Translator {
 public:
  explicit Translator(int oldLanguage) : old_(oldLanguage) {}

  // The field takes the new word of the first group word it equals, in the old language or
  // already in the new one; otherwise the fallback (the last word) when the group has one.
  bool Word(QString& field, std::initializer_list<StateWord> group, bool fallback = true) const {
    for (StateWord w : group) {
      // Accepting a word that is already in the new language makes a second run harmless. The test
      // for an empty field keeps it from matching a new word that is itself empty.
      if (field == StateWordOf(old_, w) || (!field.isEmpty() && field == Strings().StateWords[w])) {
        field = Strings().StateWords[w];
        return true;
      }
    }
    // With {OnWord, OffWord}, a text that matches neither becomes the new off word, yet the result
    // is still false: true means a real match. The group must hold at least one word, as its last
    // element is read here.
    if (fallback) field = Strings().StateWords[*(group.end() - 1)];
    return false;
  }

  // Pattern codes have no fallback: a code that is neither a caption nor an instrument name of an
  // edge stays as it is. Captions are tried first, and a match returns at once so that the new
  // caption is not examined again.
  void PatternEdge(QString& code) const {
    for (int label : {RisingCodeLabel, FallingCodeLabel})
      if (code == TreeLabelOf(old_, label)) {
        code = Strings().TreeLabels[label];
        return;
      }
    // An edge as the instrument names it ("RISING") becomes the caption the code list offers.
    for (StateWord w : {RisingWord, FallingWord})
      if (code == StateWordOf(old_, w)) code = PatternCodeCaption(code);
  }

 private:
  int old_;
};

}  // namespace

// Rewrites the stored words of the controller settings in place. `newLanguage` serves only for the
// comparison below; the new words come from Strings(), so LoadVocabularies must have run for it.
void TranslateStateStrings(int newLanguage, int oldLanguage) {
  // The old words are looked up by `oldLanguage`, so without a valid one nothing could be
  // recognised and the fallbacks would overwrite good settings.
  if (newLanguage == oldLanguage || !IsLanguage(oldLanguage)) return;
  ControllerSettingsRecord& s = ControllerSettings();
  const Translator t(oldLanguage);
  // The order inside a group matters, as its last word is the fallback. These named lists live
  // until the function ends, and so do the words that the copies passed to Word refer to.
  const auto onOff = {OnWord, OffWord};
  const auto channelCoupling = {AcWord, DcWord, GndWord};
  const auto triggerCoupling = {AcWord, DcWord, LfWord, HfWord};
  const auto sweep = {AutoWord, NormalWord, SingleWord};
  const auto edgeSlope = {RisingWord, FallingWord, BothEdgesWord};
  const auto pulse = {PulseLessPlusWord,    PulseLessMinusWord, PulseGreaterPlusWord,
                      PulseGreaterMinusWord, PulseEqualPlusWord, PulseEqualMinusWord};
  const auto slope = {SlopeLessPlusWord,    SlopeLessMinusWord, SlopeGreaterPlusWord,
                      SlopeGreaterMinusWord, SlopeEqualPlusWord, SlopeEqualMinusWord};
  const auto polarity = {PositiveWord, NegativeWord};
  const auto videoSync = {AllLinesWord, LineWord, OddFieldWord, EvenFieldWord};
  const auto altType = {EdgeWord, PulseWord, SlopeWord, VideoWord};

  // A run state that is not recognised becomes the stop word, the last of the group.
  t.Word(s.RunState, {RunWord, StopWord});
  t.Word(s.Ch1Display, onOff);
  t.Word(s.Ch1BwLimit, onOff);
  t.Word(s.Ch1Coupling, channelCoupling);
  t.Word(s.Ch2Display, onOff);
  t.Word(s.Ch2BwLimit, onOff);
  t.Word(s.Ch2Coupling, channelCoupling);
  t.Word(s.LaGroupHigh, onOff);
  t.Word(s.LaGroupLow, onOff);
  t.Word(s.LaDisplay, onOff);
  // The channels are counted from 1 to 16; element 0 is not touched.
  for (int i = 1; i <= 16; ++i) t.Word(s.LaChannelDisplay[i], onOff);
  // No fallback: a threshold that is not the user word keeps its text. The same holds for the two
  // channel trigger types below.
  t.Word(s.LaThreshold, {UserWord}, false);
  t.Word(s.AltCh1TrigType, altType, false);
  t.Word(s.AltCh2TrigType, altType, false);

  const auto methods = {EdgeWord, PulseWord, SlopeWord, VideoWord, AlternativeWord, PatternWord, DurationWord};
  // Only the settings of the selected trigger method are translated. An unrecognised method is
  // left alone together with its settings.
  if (t.Word(s.TriggerMethod, methods, false)) {
    const QString& method = s.TriggerMethod;
    // The method was translated just above, so it is compared with the new words, not the old
    // ones.
    const auto is = [&](StateWord w) { return method == Strings().StateWords[w]; };
    if (is(EdgeWord)) {
      // Only the AC line source is a word to translate; a source with another text keeps it.
      t.Word(s.EdgeSource, {AcLineWord}, false);
      t.Word(s.EdgeSlope, edgeSlope);
      t.Word(s.EdgeSweep, sweep);
      t.Word(s.EdgeCoupling, triggerCoupling);
    } else if (is(PulseWord)) {
      t.Word(s.PulseMode, pulse);
      t.Word(s.PulseSweep, sweep);
      t.Word(s.PulseCoupling, triggerCoupling);
    } else if (is(SlopeWord)) {
      t.Word(s.SlopeMode, slope);
      t.Word(s.SlopeSweep, sweep);
      t.Word(s.SlopeCoupling, triggerCoupling);
    } else if (is(VideoWord)) {
      t.Word(s.VideoPolarity, polarity);
      t.Word(s.VideoSync, videoSync);
    } else if (is(AlternativeWord)) {
      // Gathers references to one channel's fields, so the loop below treats both channels with
      // the same code and writes straight into the settings.
      struct Channel {
        const QString& type;
        QString &edgeSlope, &edgeCoupling, &pulseMode, &pulseCoupling, &videoPolarity, &videoSync, &slopeMode,
            &slopeCoupling;
      };
      const Channel channels[] = {
          {s.AltCh1TrigType, s.AltCh1EdgeSlope, s.AltCh1EdgeCoupling, s.AltCh1PulseMode, s.AltCh1PulseCoupling,
           s.AltCh1VideoPolarity, s.AltCh1VideoSync, s.AltCh1SlopeMode, s.AltCh1SlopeCoupling},
          {s.AltCh2TrigType, s.AltCh2EdgeSlope, s.AltCh2EdgeCoupling, s.AltCh2PulseMode, s.AltCh2PulseCoupling,
           s.AltCh2VideoPolarity, s.AltCh2VideoSync, s.AltCh2SlopeMode, s.AltCh2SlopeCoupling},
      };
      for (const Channel& c : channels) {
        // Relies on the channel types having been translated before the method block, as they are
        // compared with the new words.
        if (c.type == Strings().StateWords[EdgeWord]) {
          t.Word(c.edgeSlope, edgeSlope);
          t.Word(c.edgeCoupling, triggerCoupling);
        } else if (c.type == Strings().StateWords[PulseWord]) {
          t.Word(c.pulseMode, pulse);
          t.Word(c.pulseCoupling, triggerCoupling);
        } else if (c.type == Strings().StateWords[VideoWord]) {
          t.Word(c.videoPolarity, polarity);
          t.Word(c.videoSync, videoSync);
        } else {
          // Reached for the slope type and also for a type that was not recognised. The fallback
          // applies as well: a slope mode that matches nothing becomes SlopeEqualMinusWord, the
          // last of its group.
          t.Word(c.slopeMode, slope);
          t.Word(c.slopeCoupling, triggerCoupling);
        }
      }
    } else if (is(PatternWord)) {
      // Codes that are not edges pass through unchanged, unlike the sweep after them, which falls
      // back to the single word.
      for (int i = 1; i <= 16; ++i) t.PatternEdge(s.PatternCode[i]);
      t.Word(s.PatternSweep, sweep);
    } else if (is(DurationWord)) {
      t.Word(s.DurationQualifier, {LessThanWord, GreaterThanWord, EqualWord});
      t.Word(s.DurationSweep, sweep);
    }
  }

  // These do not depend on the trigger method. They use the fallback: an unknown DisplayGrid, for
  // example, becomes the none word.
  t.Word(s.AcquireMode, {RealTimeWord, EqualTimeWord});
  t.Word(s.AcquireType, {AcquireNormalWord, PeakDetectWord, AverageWord});
  t.Word(s.DisplayType, {VectorsWord, DotsWord});
  t.Word(s.DisplayPersist, onOff);
  t.Word(s.DisplayGrid, {FullWord, HalfWord, NoneWord});
}

void SwitchLanguage(int newLanguage) {
  // Kept before the assignment, since TranslateStateStrings needs the old language to recognise
  // the stored words.
  const int oldLanguage = Language();
  // Set before ApplyLanguage, so that window code asking ByLanguage while it redraws gets the new
  // language.
  Language() = newLanguage;
  ApplyLanguage(newLanguage);  // also moves the check mark to the chosen entry
  // Must follow ApplyLanguage, which loads the new words into Strings(). Choosing the language
  // already in force returns at once here.
  TranslateStateStrings(newLanguage, oldLanguage);
  SaveLanguageSetting();
  // Comes last so that the rebuilt tree reads settings whose words are already translated.
  if (ControllerTreeRebuild()) ControllerTreeRebuild()();
}

}  // namespace tv
