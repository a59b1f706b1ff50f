/*
 * Carries out the activation of a tree row, given the path of its node texts. PraseCtrlList guards
 * against a second activation and splits the path; Activate looks up the row in the ActivationRows
 * table and then opens the panel, shows the editor with the face FaceOf prepared, or runs the
 * row's command. Rows are found by comparing path texts with the loaded captions, so path and
 * captions must be in the same language. The link to the later apply is Ctrl().EditKey, which is
 * set before the editor is shown.
 */
#include "controller/PraseCtrlList.h"

#include <QPointer>
#include <functional>
#include <vector>

#include "model/ControllerSettings.h"
#include "controller/CtrlDialog.h"
#include "controller/CtrlDialogAdjust.h"
#include "controller/CtrlDialogLists.h"
#include "controller/CtrlState.h"
#include "controller/SetTrigTo50.h"
#include "controller/frmCtrlList.h"
#include "core/DialogRunner.h"
#include "core/FrameHooks.h"
#include "core/MouseControl.h"
#include "core/ProgramClock.h"
#include "link/VQ4400Cmd.h"
#include "panel/VirtualPanel.h"
#include "text/StringFunc.h"
#include "text/StringRES.h"

namespace tv {
namespace {

using R = ControllerSettingsRecord;

// TreeLabels indexes the table names.
enum Label : int {
  kRunningControl = 0, kRunStop = 1, kAutoSet = 2, kSetTrig50 = 3, kForceTrigger = 4, kDisplayItem = 5,
  kCh1 = 6, kCh2 = 7, kVoltDiv = 8, kOffset = 9, kCoupling = 10, kBwLimit = 11, kProbe = 12, kLa = 14,
  kPosition = 15, kReset = 16, kThreshold = 17, kTimeBase = 18, kTimeDiv = 19, kDelay = 20, kHoldoff = 21,
  kFormat = 23, kTrigger = 24, kMethod = 25, kSource = 26, kSlope = 27, kMode = 28, kPolarity = 29, kSync = 30,
  kLineNumber = 31, kVideoStandard = 32, kPulseMode = 33, kPulseWidth = 34, kSlopeMode = 35, kSlopeTime = 36,
  kTrigType = 38, kCode = 39, kQualifier = 64, kDurationTime = 65, kLevel = 66, kLevelA = 67, kLevelB = 68,
  kSensitivity = 69, kAcquire = 70, kSamplingMode = 71, kAcquisition = 73, kAverages = 74, kDisplayGroup = 77,
  kType = 78, kPersist = 79, kGrid = 80, kClear = 81, kVirtualPanel = 83,
};

// How a row is told by the path: its caption is the item; or the path is in a CH1 / CH2
// sub-group (an item from "CH1" to "CH2") and its caption is the sub; or its caption is the item
// and the path goes on to a sub-item (a logic channel, a code bit); or the group alone.
enum class Match { Item, ChannelSub, ItemWithSub, Group };
// What the row does.
enum class Kind { List, Filled, Time, Millivolt, Threshold, Run };
// How its key is joined: the caption alone, group + item, group + channel + sub, group + item + sub.
enum class KeyForm { Alone, GroupItem, GroupChannelSub, GroupItemSub };

// One entry of the dispatch table. The kind decides which callback is used: List calls `entries`
// and Filled calls `fill`, both without a check, so those rows must set them. Run rows use `run`,
// while Time, Millivolt and Threshold need none.
struct ActivationRow {
  int group;
  Match match;
  int caption;
  Kind kind;
  KeyForm key = KeyForm::GroupItem;
  std::function<QStringList(const CtrlPathParts&)> entries = {};  // List rows
  QStringList (*fill)() = nullptr;                                // Filled rows
  std::function<void(const CtrlPathParts&)> run = {};             // Run rows (no editor)
};

const QString& LabelText(int index) { return Strings().TreeLabels[static_cast<size_t>(index)]; }

QStringList Words(std::initializer_list<StateWord> words) {
  QStringList out;
  for (StateWord w : words) out << Strings().StateWords[static_cast<size_t>(w)];
  return out;
}

QStringList Fixed(std::initializer_list<const char*> texts) {
  QStringList out;
  for (const char* t : texts) out << QString::fromUtf8(t);
  return out;
}

// Both ends are included; a `from` above `to` gives an empty list.
QStringList Numbers(int from, int to) {
  QStringList out;
  for (int i = from; i <= to; ++i) out << QString::number(i);
  return out;
}

// An item from "CH1" to "CH2" by character codes: a per-channel sub-group.
bool InChannelRange(const QString& item) {
  // A range, not two equality tests. Other English captions of these groups fall outside it:
  // "Coupling" sorts after "CH2" because "o" has a higher code than "H", and "Delay" because "D"
  // follows "C".
  return QString::compare(item, LabelText(kCh1)) >= 0 && QString::compare(item, LabelText(kCh2)) <= 0;
}

bool IsMethod(StateWord w) { return ControllerSettings().TriggerMethod == Strings().StateWords[w]; }

auto WordList(std::initializer_list<StateWord> words) {
  // The array behind an initializer_list may end with the call, so the words are copied into a
  // vector that the lambda can keep.
  const std::vector<StateWord> list(words);
  // The texts are looked up when the row is activated, not when the table is built, so the static
  // table follows a change of language.
  return [list](const CtrlPathParts&) {
    QStringList out;
    for (StateWord w : list) out << Strings().StateWords[static_cast<size_t>(w)];
    return out;
  };
}

auto FixedList(std::initializer_list<const char*> texts) {
  // These texts are the same in every language, so one list is made here and handed out each time.
  const QStringList list = Fixed(texts);
  return [list](const CtrlPathParts&) { return list; };
}

// "NTSC" gives 1 to 525; any other text, an empty one included, gives 1 to 625.
QStringList LineNumbers(const QString& standard) { return Numbers(1, standard == u"NTSC" ? 525 : 625); }

QStringList MethodEntries(const CtrlPathParts&) {
  QStringList out = Words({EdgeWord, PulseWord, VideoWord, SlopeWord, AlternativeWord});
  // The pattern and duration triggers are offered only with the logic analyzer present.
  if (Link().LaPresent) out << Words({PatternWord, DurationWord});
  return out;
}

QStringList SourceEntries(const CtrlPathParts&) {
  // These three are offered under every method. Edge adds the AC line and, with the logic
  // analyzer, its channels; pulse adds just the channels; the other methods add nothing.
  QStringList out = Fixed({"CH1", "CH2", "EXT"});
  if (IsMethod(EdgeWord)) {
    out << Words({AcLineWord});
    if (Link().LaPresent) out << LaSourceEntries();
  } else if (IsMethod(PulseWord) && Link().LaPresent) {
    out << LaSourceEntries();
  }
  return out;
}

QStringList CodeEntries(const CtrlPathParts&) {
  QStringList out = Fixed({"H", "L", "X"});
  // A pattern bit can also be an edge, which a duration bit cannot. The two edge texts come from
  // the labels, not from the state words.
  if (IsMethod(PatternWord)) out << LabelText(RisingCodeLabel) << LabelText(FallingCodeLabel);
  return out;
}

// Being at namespace scope, these two lists keep their arrays for the whole run, so they can be
// passed on when the table is built later.
const std::initializer_list<StateWord> kPulseConditions = {PulseLessPlusWord,  PulseGreaterPlusWord,
                                                           PulseEqualPlusWord, PulseLessMinusWord,
                                                           PulseGreaterMinusWord, PulseEqualMinusWord};
const std::initializer_list<StateWord> kSlopeConditions = {SlopeLessPlusWord,  SlopeGreaterPlusWord,
                                                           SlopeEqualPlusWord, SlopeLessMinusWord,
                                                           SlopeGreaterMinusWord, SlopeEqualMinusWord};

// Sends the command, waits out the instrument's own setup and then reads the new settings back.
// The pointer shape 11 marks the whole stretch.
void AutoSet(const CtrlPathParts&) {
  SendCommand(QStringLiteral(":AUTO"));
  MouseControl1().SetCursor(11);
  // The instrument sets itself up for four seconds, a pause of this job; the pane takes no input
  // meanwhile, the rest of the program keeps drawing.
  QPointer<QWidget> pane = PaneWindow(QStringLiteral("Controller"));
  if (pane) pane->setEnabled(false);
  // The pane can be deleted during this pause. The QPointer is then null, which is why it is
  // tested again before the pane is enabled, and qobject_cast passes the null on so that no
  // download starts.
  LinkPause(4000);
  if (pane) pane->setEnabled(true);
  if (auto* controller = qobject_cast<frmCtrlList*>(pane.data())) controller->Download();
  // Without a download (a transfer running, no link) nothing else would put the pointer back.
  if (MouseControl1().Cursor() == 11) MouseControl1().SetCursor(0);
}

QStringList LevelEntries() { return TrigLevelEntries(); }
QStringList SensitivityEntries() { return TrigSensitivityEntries(); }

auto Immediate(const char* command) {
  // The lambda keeps the bare pointer, so `command` has to be a string literal or live as long as
  // the table does.
  return [command](const CtrlPathParts&) { SendCommand(QString::fromLatin1(command)); };
}

std::vector<ActivationRow> ChannelRows(int group) {
  // OpenVoltDivAdjust counts the channels from 0. Volt/Div is a Run row because it has a dialog of
  // its own; it opens no item editor, and EditKey stays one blank.
  const int channel = group == kCh1 ? 0 : 1;
  return {
      {group, Match::Item, kDisplayItem, Kind::List, KeyForm::GroupItem, WordList({OnWord, OffWord})},
      {group, Match::Item, kVoltDiv, Kind::Run, KeyForm::GroupItem, {}, nullptr,
       [channel](const CtrlPathParts&) { OpenVoltDivAdjust(channel); }},
      {group, Match::Item, kOffset, Kind::Millivolt},
      {group, Match::Item, kCoupling, Kind::List, KeyForm::GroupItem, WordList({DcWord, AcWord, GndWord})},
      {group, Match::Item, kBwLimit, Kind::List, KeyForm::GroupItem, WordList({OnWord, OffWord})},
      {group, Match::Item, kProbe, Kind::List, KeyForm::GroupItem,
       FixedList({"1X", "5X", "10X", "50X", "100X", "500X", "1000X"})},
  };
}

// The rows of one trigger item, main (Match::Item) or per channel (Match::ChannelSub).
std::vector<ActivationRow> TriggerRows(Match m) {
  // The same caption serves the main trigger and a channel of the alternating one; match and key
  // form tell them apart, as in "TriggerCoupling" against "TriggerCH1Coupling".
  const KeyForm k = m == Match::Item ? KeyForm::GroupItem : KeyForm::GroupChannelSub;
  auto filled = [m, k](int caption, QStringList (*fill)()) {
    return ActivationRow{kTrigger, m, caption, Kind::Filled, k, {}, fill};
  };
  auto list = [m, k](int caption, std::function<QStringList(const CtrlPathParts&)> entries) {
    return ActivationRow{kTrigger, m, caption, Kind::List, k, std::move(entries)};
  };
  auto time = [m, k](int caption) { return ActivationRow{kTrigger, m, caption, Kind::Time, k}; };
  const bool main = m == Match::Item;
  std::vector<ActivationRow> rows;
  // Method, source and sweep mode belong to the main trigger; a channel has its trigger type
  // instead.
  if (main) {
    rows.push_back(list(kMethod, MethodEntries));
    rows.push_back(list(kSource, SourceEntries));
    rows.push_back(list(kMode, WordList({AutoWord, NormalWord, SingleWord})));
  } else {
    rows.push_back(list(kTrigType, WordList({EdgeWord, PulseWord, VideoWord, SlopeWord})));
  }
  rows.push_back(list(kCoupling, WordList({DcWord, AcWord, HfWord, LfWord})));
  rows.push_back(filled(kLevel, LevelEntries));
  rows.push_back(filled(kSensitivity, SensitivityEntries));
  rows.push_back(time(kHoldoff));
  // Both edges can be chosen for the main trigger only.
  rows.push_back(list(kSlope, main ? WordList({RisingWord, FallingWord, BothEdgesWord})
                                   : WordList({RisingWord, FallingWord})));
  rows.push_back(list(kPolarity, WordList({NegativeWord, PositiveWord})));
  rows.push_back(list(kSync, WordList({AllLinesWord, LineWord, OddFieldWord, EvenFieldWord})));
  // Worked out at activation because the length of the list follows the video standard. A channel
  // row reads the standard of its own channel, told by the sub-group caption in `p.item`.
  rows.push_back(list(kLineNumber, [main](const CtrlPathParts& p) {
    const R& s = ControllerSettings();
    if (main) return LineNumbers(s.VideoStandard);
    return LineNumbers(p.item == LabelText(kCh1) ? s.AltCh1VideoStandard : s.AltCh2VideoStandard);
  }));
  rows.push_back(list(kVideoStandard, FixedList({"NTSC", "PAL/SECAM"})));
  rows.push_back(list(kPulseMode, WordList(kPulseConditions)));
  rows.push_back(time(kPulseWidth));
  rows.push_back(list(kSlopeMode, WordList(kSlopeConditions)));
  rows.push_back(time(kSlopeTime));
  rows.push_back(filled(kLevelA, LevelEntries));
  rows.push_back(filled(kLevelB, LevelEntries));
  if (main) {
    // Matches the bits below the Code header, not the header. The key includes the bit: Trigger,
    // Code and D15 run together.
    rows.push_back({kTrigger, Match::ItemWithSub, kCode, Kind::List, KeyForm::GroupItemSub, CodeEntries});
    rows.push_back(list(kQualifier, WordList({LessThanWord, GreaterThanWord, EqualWord})));
    rows.push_back(time(kDurationTime));
  }
  return rows;
}

// Every row of the activation, groups in the order they are tested, rows in test order.
const std::vector<ActivationRow>& ActivationRows() {
  // Built on first use and then kept. It stores label indices and callbacks, no loaded captions,
  // so it survives a language change.
  static const std::vector<ActivationRow> rows = [] {
    std::vector<ActivationRow> t = {
        {kRunningControl, Match::Item, kRunStop, Kind::List, KeyForm::Alone, WordList({RunWord, StopWord})},
        {kRunningControl, Match::Item, kAutoSet, Kind::Run, KeyForm::GroupItem, {}, nullptr, AutoSet},
        {kRunningControl, Match::Item, kSetTrig50, Kind::Run, KeyForm::GroupItem, {}, nullptr,
         [](const CtrlPathParts&) { SetTrigTo50(); }},
        {kRunningControl, Match::Item, kForceTrigger, Kind::Run, KeyForm::GroupItem, {}, nullptr,
         Immediate(":FORCETRIG")},
    };
    // ChannelRows returns a temporary that lives through the loop, so its rows can be moved out.
    for (int group : {kCh1, kCh2})
      for (ActivationRow& r : ChannelRows(group)) t.push_back(std::move(r));
    // The two logic analyzer rows at the top each serve a whole sub-group; Display also serves the
    // D15-D8 and D7-D0 rows. Their key is group and item alone, so it does not tell which sub-row
    // was activated.
    const std::vector<ActivationRow> rest = {
        {kLa, Match::ItemWithSub, kDisplayItem, Kind::List, KeyForm::GroupItem, WordList({OnWord, OffWord})},
        {kLa, Match::ItemWithSub, kPosition, Kind::List, KeyForm::GroupItem,
         [](const CtrlPathParts&) { return Numbers(0, 15); }},
        {kLa, Match::Item, kThreshold, Kind::Threshold},
        {kLa, Match::Item, kReset, Kind::Run, KeyForm::GroupItem, {}, nullptr, Immediate(":LA:POSITION:RESET")},
        {kTimeBase, Match::Item, kTimeDiv, Kind::Filled, KeyForm::GroupItem, {}, TimeDivEntriesNow},
        {kTimeBase, Match::Item, kDelay, Kind::Time},
        {kTimeBase, Match::Item, kFormat, Kind::List, KeyForm::GroupItem, FixedList({"Y-T", "X-Y", "Roll"})},
        {kTimeBase, Match::ChannelSub, kTimeDiv, Kind::Filled, KeyForm::GroupChannelSub, {}, TimeDivEntriesNow},
        {kTimeBase, Match::ChannelSub, kDelay, Kind::Time, KeyForm::GroupChannelSub},
    };
    t.insert(t.end(), rest.begin(), rest.end());
    // The order of the two passes does not decide a match: a channel path has CH1 or CH2 as its
    // item, which no main trigger row carries.
    for (Match m : {Match::Item, Match::ChannelSub})
      for (ActivationRow& r : TriggerRows(m)) t.push_back(std::move(r));
    const std::vector<ActivationRow> last = {
        {kAcquire, Match::Item, kSamplingMode, Kind::List, KeyForm::GroupItem, WordList({EqualTimeWord, RealTimeWord})},
        {kAcquire, Match::Item, kAcquisition, Kind::List, KeyForm::GroupItem,
         WordList({AcquireNormalWord, AverageWord, PeakDetectWord})},
        {kAcquire, Match::Item, kAverages, Kind::List, KeyForm::GroupItem,
         FixedList({"2", "4", "8", "16", "32", "64", "128", "256"})},
        {kDisplayGroup, Match::Item, kType, Kind::List, KeyForm::GroupItem, WordList({VectorsWord, DotsWord})},
        {kDisplayGroup, Match::Item, kPersist, Kind::List, KeyForm::GroupItem, WordList({OnWord, OffWord})},
        {kDisplayGroup, Match::Item, kClear, Kind::Run, KeyForm::GroupItem, {}, nullptr, Immediate(":DISPLAY:CLEAR")},
        {kDisplayGroup, Match::Item, kGrid, Kind::List, KeyForm::GroupItem, WordList({FullWord, HalfWord, NoneWord})},
        {kVirtualPanel, Match::Group, kVirtualPanel, Kind::Run},  // run by PraseCtrlList itself
    };
    t.insert(t.end(), last.begin(), last.end());
    return t;
  }();
  return rows;
}

// Compares item and sub only; FindRow has already made sure that the group fits.
bool Matches(const ActivationRow& row, const CtrlPathParts& p) {
  const QString& caption = LabelText(row.caption);
  switch (row.match) {
    case Match::Item: return p.item == caption;
    case Match::ChannelSub: return InChannelRange(p.item) && p.sub == caption;
    // Keeps the header itself from opening an editor. SplitCtrlPath leaves `sub` untouched when
    // the path ends at the item, so this test rests on CtrlPathParts starting with one blank
    // there.
    case Match::ItemWithSub: return p.item == caption && p.sub != u" ";
    case Match::Group: return true;
  }
  return false;
}

// The key has to be spelled as the apply expects it, since it finds the row by this text. For
// example, group CH1 and item Offset give "CH1Offset".
QString KeyOf(const ActivationRow& row, const CtrlPathParts& p) {
  switch (row.key) {
    case KeyForm::Alone: return LabelText(row.caption);
    case KeyForm::GroupItem: return p.group + p.item;
    // The channel is written as exactly one of the two captions: an item equal to CH1 gives CH1,
    // anything else that InChannelRange let through gives CH2.
    case KeyForm::GroupChannelSub: return p.group + LabelText(p.item == LabelText(kCh1) ? kCh1 : kCh2) + p.sub;
    case KeyForm::GroupItemSub: return p.group + p.item + p.sub;
  }
  return {};
}

// The LA threshold: the list of presets and the user's own above a field with its volts.
CtrlEditorFace ThresholdFace(const CtrlPathParts& p) {
  CtrlEditorFace f;
  f.kind = CtrlEditorFace::Kind::Threshold;
  f.caption = p.item;
  f.entries = Fixed({"TTL", "ECL", "CMOS"}) << Strings().StateWords[UserWord];
  f.editKey = p.group + p.item;
  // A preset is recognised by the value shown in the tree. "ECL" selects ECL and shows -1.3 in a
  // field that takes no input.
  if (const std::optional<QString> volts = ThresholdPresetVolts(p.value)) {
    f.value = p.value;
    f.number = *volts;
    f.numberEditable = false;
    return f;
  }
  // Any other value counts as the user's own: the list selects the user word, whatever the tree
  // shows, and the field stays editable.
  f.value = Strings().StateWords[UserWord];
  // The stored threshold less its unit ("1.20V" gives 1.20).
  QString text = ControllerSettings().LaThreshold;
  while (!text.isEmpty() && !IsNumberText(text)) text.chop(1);
  // Empty when no leading part of the stored text is a number.
  f.number = text;
  return f;
}

// The editor's face for a dialog row; none for a row that opens no editor.
std::optional<CtrlEditorFace> FaceOf(const ActivationRow& row, const CtrlPathParts& p) {
  // List is the default kind of a face, so the List and Filled rows below set no kind.
  CtrlEditorFace f;
  // Only for an Item row is the caption the path's second part; the other rows name the setting in
  // the third.
  f.caption = row.match == Match::Item ? p.item : p.sub;
  switch (row.kind) {
    case Kind::List:
    case Kind::Filled:
      // The entries are made now, so they reflect the method, the standard and the logic analyzer
      // as they are at this activation.
      f.entries = row.kind == Kind::List ? row.entries(p) : row.fill();
      f.value = p.value;
      break;
    case Kind::Time:
      f.kind = CtrlEditorFace::Kind::Time;
      f.number = TimeReplyToText(p.value);
      break;
    case Kind::Millivolt:
      f.kind = CtrlEditorFace::Kind::Millivolt;
      f.number = GeneralNumber(ParseVoltageReply(p.value));
      break;
    // Returns with its own key, made from group and item, without passing the KeyOf call below.
    case Kind::Threshold: return ThresholdFace(p);
    // No face is what tells Activate to call the row's `run` instead.
    case Kind::Run: return std::nullopt;
  }
  f.editKey = KeyOf(row, p);
  return f;
}

// The row the path names; null when it names none.
const ActivationRow* FindRow(const CtrlPathParts& p) {
  const std::vector<ActivationRow>& rows = ActivationRows();
  // Stays -1 for an unknown group. No row has that index, so the second loop finds nothing.
  int group = -1;
  for (const ActivationRow& row : rows)
    if (LabelText(row.group) == p.group) {
      group = row.group;
      break;
    }
  for (const ActivationRow& row : rows)
    if (row.group == group && Matches(row, p)) return &row;
  return nullptr;
}

// Runs the activation; false when the path is to be kept (the panel refused during a transfer).
bool Activate(const CtrlPathParts& p) {
  const ActivationRow* row = FindRow(p);
  // Nothing to do for a group or header; true lets the caller clear the selected path.
  if (!row) return true;
  // Taken before FaceOf because this row has no `run`, and because the panel's answer decides
  // whether the path is kept.
  if (row->group == kVirtualPanel) return OpenVirtualPanel();
  if (const std::optional<CtrlEditorFace> face = FaceOf(*row, p)) {
    // Set before the editor appears, since the apply made from within it already needs the key.
    Ctrl().EditKey = face->editKey;
    // Every activation starts from a fresh editor in its neutral state.
    QPointer<CtrlDialog> dialog = new CtrlDialog(PaneWindow(QStringLiteral("Controller")));
    dialog->ShowFace(*face);
    RunDialog(*dialog);
    // The dialog may have been deleted while it ran; the QPointer is then null and there is
    // nothing left to release.
    if (dialog) dialog->deleteLater();
  } else if (row->run) {
    row->run(p);
  }
  return true;
}

}  // namespace

// Undoes CtrlNodePath and CtrlNodeText. "Model\Trigger\CH1\Level [1.20V]" loses its root and gives
// group "Trigger", item "CH1", sub "Level" and value "1.20V". "Model\CH1\Offset [0V]" gives group
// "CH1", item "Offset" and value "0V", and `sub` is not written.
CtrlPathParts SplitCtrlPath(const QString& path) {
  CtrlPathParts parts;
  // Up to, not including, the blank before the first "[" (none before the text's start).
  auto beforeValue = [](const QString& t) {
    const qsizetype open = t.indexOf(u'[');
    // In "Offset [0V]" the bracket is at index 7, so six characters remain. The lower bound
    // matters for a text starting with "[": left(-1) would return the whole text.
    return open < 0 ? t : t.left(std::max<qsizetype>(open - 1, 0));
  };
  QString p = path;
  const qsizetype root = p.indexOf(u'\\');
  if (root >= 0) p = p.mid(root + 1);
  qsizetype cut = p.indexOf(u'\\');
  if (cut >= 0) {
    parts.group = p.left(cut);
    p = p.mid(cut + 1);
  } else {
    // With one part left, the same text serves as group here and as item further down.
    parts.group = p;
  }
  cut = p.indexOf(u'\\');
  if (cut >= 0) {
    parts.item = p.left(cut);
    p = p.mid(cut + 1);
    parts.sub = beforeValue(p);
  } else {
    parts.item = beforeValue(p);
  }
  // `p` now holds the last node's text, whichever level that was. The value is what follows the
  // first "[", and chop(1) takes off the closing "]".
  const qsizetype open = p.indexOf(u'[');
  parts.value = open < 0 ? p : p.mid(open + 1);
  parts.value.chop(1);
  return parts;
}

// Gives the face an activation would show, without opening the editor or touching EditKey. A
// command row, the Virtual Panel and an unknown path give none.
std::optional<CtrlEditorFace> CtrlEditorFaceFor(const QString& path) {
  const CtrlPathParts p = SplitCtrlPath(path);
  const ActivationRow* row = FindRow(p);
  if (!row || row->group == kVirtualPanel) return std::nullopt;
  return FaceOf(*row, p);
}

void PraseCtrlList(const QString& cmd) {
  ControllerStateRecord& c = Ctrl();
  // The tree activated again while an activation waits for the instrument: the second is ignored.
  if (c.Activating) return;
  c.Activating = true;
  const QString path = cmd;
  // Cleared first so that a row without an editor cannot leave the key of an earlier one behind.
  c.EditKey = QStringLiteral(" ");
  const bool done = Activate(SplitCtrlPath(path));
  Ctrl().Activating = false;
  // The path is kept only when the Virtual Panel refused. A call turned away by the Activating
  // test above leaves it alone too.
  if (done) Ctrl().SelectedNodePath.clear();
}

}  // namespace tv
