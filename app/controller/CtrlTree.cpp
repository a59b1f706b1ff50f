/*
 * Lays out the controller tree from one constant row table and keeps its nodes findable by number.
 * MakeTable lists the rows of every layout; BuildCtrlTree filters them with CtrlRowShown against
 * the current settings, makes the items and enters them in the node table of CtrlTree().
 * RewriteCtrlNode and the expand functions reach the items through that table. A rebuild destroys
 * the items, so expanded state must be saved before it and restored after it, and node pointers
 * must not be held across it. CtrlFieldName reads the table backwards, from a setting to its
 * captions.
 */
#include "controller/CtrlTree.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>
#include <algorithm>
#include <map>

#include "core/FrameState.h"
#include "link/VQ4400Cmd.h"
#include "text/OwnMessages.h"
#include "text/StringRES.h"

namespace tv {
namespace {

// TreeLabels entries by their English text.
enum Caption : int {
  kRunningControl = 0, kRunStop = 1, kAutoSet = 2, kTrig50 = 3, kForceTrigger = 4, kDisplayItem = 5,
  kCh1 = 6, kCh2 = 7, kVoltDiv = 8, kOffset = 9, kCoupling = 10, kBwLimit = 11, kProbe = 12, kLa = 14,
  kPosition = 15, kReset = 16, kThreshold = 17, kTimeBase = 18, kTimeDiv = 19, kDelay = 20, kHoldoff = 21,
  kFormat = 23, kTrigger = 24, kMethod = 25, kSource = 26, kSlope = 27, kMode = 28, kPolarity = 29,
  kSync = 30, kLineNumber = 31, kVideoStandard = 32, kPulseMode = 33, kPulseWidth = 34, kSlopeMode = 35,
  kSlopeTime = 36, kTrigType = 38, kCode = 39, kD15D8 = 61, kD7D0 = 62, kQualifier = 64,
  kDurationTime = 65, kLevel = 66, kLevelA = 67, kLevelB = 68, kSensitivity = 69, kAcquire = 70,
  kSamplingMode = 71, kAcquisition = 73, kAverages = 74, kDisplayGroup = 77, kType = 78, kPersist = 79,
  kGrid = 80, kClear = 81, kVirtualPanel = 83,
};

// The channel labels run downwards from D15: k = 15 gives ChannelD15Label itself, k = 0 the label
// 15 places after it.
constexpr int ChannelCaption(int k) { return ChannelD15Label + 15 - k; }  // "Dk"

using Field = const QString ControllerSettingsRecord::*;
using R = ControllerSettingsRecord;

// Collects the rows in call order. That order is the order on screen, and a parent has to be added
// before its children, because the tree is built in a single pass.
struct TableBuilder {
  std::vector<CtrlTreeRow> rows;
  // A row that shows its caption alone (group, header, command).
  CtrlTreeRow& Plain(int id, int parent, int caption, int image, CtrlRowWhen when = CtrlRowWhen::Always, int word = 0) {
    // The returned reference points into the vector and is good only until the next row is added;
    // Value and Entry finish with it at once.
    CtrlTreeRow& r = rows.emplace_back();
    r.nodeId = id;
    r.parentId = parent;
    r.caption = caption;
    r.image = image;
    r.when = when;
    r.word = word;
    return r;
  }
  // A row with a value.
  void Value(int id, int parent, int caption, Field f, int image = 3, CtrlRowWhen when = CtrlRowWhen::Always,
             int word = 0) {
    CtrlTreeRow& r = Plain(id, parent, caption, image, when, word);
    r.field = f;
    // Set even when `f` is null, so that such a row still shows its brackets, with nothing between
    // them.
    r.hasValue = true;
  }
  // A row whose value is one entry of a list field.
  void Entry(int id, int parent, int caption, const std::array<QString, 18> R::*list, int entry, int image,
             CtrlRowWhen when, int word = 0) {
    CtrlTreeRow& r = Plain(id, parent, caption, image, when, word);
    r.list = list;
    r.entry = entry;
    r.hasValue = true;
  }
};

// `ch` is 1 or 2, and the group number is one more: CH1 is group 2, CH2 group 3. CH2 Volt/Div is
// therefore 3 + 32 x 3 = 99.
void AddChannelNodes(TableBuilder& t, int ch) {
  const int g = ch + 1;
  const bool one = ch == 1;
  t.Plain(g, kCtrlRootId, one ? kCh1 : kCh2, 2);
  t.Value(CtrlNodeId(g, 2), g, kDisplayItem, one ? &R::Ch1Display : &R::Ch2Display);
  t.Value(CtrlNodeId(g, 3), g, kVoltDiv, one ? &R::Ch1VoltDiv : &R::Ch2VoltDiv);
  t.Value(CtrlNodeId(g, 4), g, kOffset, one ? &R::Ch1Offset : &R::Ch2Offset);
  t.Value(CtrlNodeId(g, 5), g, kCoupling, one ? &R::Ch1Coupling : &R::Ch2Coupling);
  t.Value(CtrlNodeId(g, 6), g, kBwLimit, one ? &R::Ch1BwLimit : &R::Ch2BwLimit);
  t.Value(CtrlNodeId(g, 7), g, kProbe, one ? &R::Ch1Probe : &R::Ch2Probe);
}

void AddLaBitNodes(TableBuilder& t, const std::array<QString, 18> R::*list, int subGroup) {
  // Both the item number and the list index rise as k falls: D15 is item 5 and entry 1, D0 is item
  // 20 and entry 16. Under sub-group 9 their NodeIds are 9 + 32 x 5 = 169 and 9 + 32 x 20 = 649.
  // The parent is the header (4, subGroup), 292 or 324, which must already be in the table.
  for (int k = 15; k >= 0; --k)
    t.Entry(CtrlNodeId(subGroup, 20 - k), CtrlNodeId(4, subGroup), ChannelCaption(k), list, 16 - k, 8,
            CtrlRowWhen::LaPresent);
}

// The rows of one alternating channel under its header, by the channel's trigger type.
void AddTriggerTypeNodes(TableBuilder& t, int group) {
  // Group 19 is CH1 and 20 is CH2. The group number is also the header's item number under
  // Trigger: 6 + 32 x 19 = 614 and 6 + 32 x 20 = 646.
  const bool one = group == 19;
  const int header = CtrlNodeId(6, group);
  const CtrlRowWhen when = one ? CtrlRowWhen::Alt1Type : CtrlRowWhen::Alt2Type;
  // Takes the fields of both channels and uses the one of this group. Trigger types share item
  // numbers (16 is the coupling of edge, pulse and slope), so the `when` and word condition is
  // what keeps two rows from claiming one NodeId in the same layout.
  auto row = [&](int item, int caption, Field f1, Field f2, StateWord w) {
    t.Value(CtrlNodeId(group, item), header, caption, one ? f1 : f2, 8, when, w);
  };
  row(6, kSlope, &R::AltCh1EdgeSlope, &R::AltCh2EdgeSlope, EdgeWord);
  row(16, kCoupling, &R::AltCh1EdgeCoupling, &R::AltCh2EdgeCoupling, EdgeWord);
  row(17, kLevel, &R::AltCh1EdgeLevel, &R::AltCh2EdgeLevel, EdgeWord);
  row(20, kSensitivity, &R::AltCh1EdgeSensitivity, &R::AltCh2EdgeSensitivity, EdgeWord);
  row(21, kHoldoff, &R::AltCh1EdgeHoldoff, &R::AltCh2EdgeHoldoff, EdgeWord);
  row(7, kPulseMode, &R::AltCh1PulseMode, &R::AltCh2PulseMode, PulseWord);
  row(8, kPulseWidth, &R::AltCh1PulseWidth, &R::AltCh2PulseWidth, PulseWord);
  row(16, kCoupling, &R::AltCh1PulseCoupling, &R::AltCh2PulseCoupling, PulseWord);
  row(17, kLevel, &R::AltCh1PulseLevel, &R::AltCh2PulseLevel, PulseWord);
  row(20, kSensitivity, &R::AltCh1PulseSensitivity, &R::AltCh2PulseSensitivity, PulseWord);
  row(21, kHoldoff, &R::AltCh1PulseHoldoff, &R::AltCh2PulseHoldoff, PulseWord);
  row(12, kPolarity, &R::AltCh1VideoPolarity, &R::AltCh2VideoPolarity, VideoWord);
  row(13, kSync, &R::AltCh1VideoSync, &R::AltCh2VideoSync, VideoWord);
  row(14, kLineNumber, &R::AltCh1VideoLine, &R::AltCh2VideoLine, VideoWord);
  row(15, kVideoStandard, &R::AltCh1VideoStandard, &R::AltCh2VideoStandard, VideoWord);
  row(17, kLevel, &R::AltCh1VideoLevel, &R::AltCh2VideoLevel, VideoWord);
  row(20, kSensitivity, &R::AltCh1VideoSensitivity, &R::AltCh2VideoSensitivity, VideoWord);
  row(21, kHoldoff, &R::AltCh1VideoHoldoff, &R::AltCh2VideoHoldoff, VideoWord);
  row(9, kSlopeMode, &R::AltCh1SlopeMode, &R::AltCh2SlopeMode, SlopeWord);
  row(10, kSlopeTime, &R::AltCh1SlopeTime, &R::AltCh2SlopeTime, SlopeWord);
  row(16, kCoupling, &R::AltCh1SlopeCoupling, &R::AltCh2SlopeCoupling, SlopeWord);
  row(18, kLevelA, &R::AltCh1SlopeLevelA, &R::AltCh2SlopeLevelA, SlopeWord);
  row(19, kLevelB, &R::AltCh1SlopeLevelB, &R::AltCh2SlopeLevelB, SlopeWord);
  row(20, kSensitivity, &R::AltCh1SlopeSensitivity, &R::AltCh2SlopeSensitivity, SlopeWord);
  row(21, kHoldoff, &R::AltCh1SlopeHoldoff, &R::AltCh2SlopeHoldoff, SlopeWord);
}

void AddTriggerNodes(TableBuilder& t) {
  using W = CtrlRowWhen;
  // NodeIds below are unique within one trigger method, not across the table: 134 is the edge
  // slope, the pulse mode, the slope mode or the video polarity. Code that rewrites a row by
  // NodeId must therefore know which method is laid out. A new row needs a number that is free
  // under its own method.
  t.Plain(6, kCtrlRootId, kTrigger, 2);
  t.Value(70, 6, kMethod, &R::TriggerMethod);
  t.Value(134, 6, kSlope, &R::EdgeSlope, 3, W::Method, EdgeWord);
  t.Value(102, 6, kSource, &R::EdgeSource, 3, W::Method, EdgeWord);
  t.Value(102, 6, kSource, &R::PulseSource, 3, W::Method, PulseWord);
  t.Value(102, 6, kSource, &R::SlopeSource, 3, W::Method, SlopeWord);
  t.Value(102, 6, kSource, &R::VideoSource, 3, W::Method, VideoWord);
  // Keeps a Source row on screen when the method text matches no loaded method word. It has no
  // field, so the value in its brackets is empty.
  t.Value(102, 6, kSource, nullptr, 3, W::NoMethod);
  t.Value(134, 6, kPulseMode, &R::PulseMode, 3, W::Method, PulseWord);
  t.Value(166, 6, kPulseWidth, &R::PulseWidth, 3, W::Method, PulseWord);
  t.Value(134, 6, kSlopeMode, &R::SlopeMode, 3, W::Method, SlopeWord);
  t.Value(166, 6, kSlopeTime, &R::SlopeTime, 3, W::Method, SlopeWord);
  // Alternating trigger: both headers, then each channel's type row and rows.
  t.Plain(614, 6, kCh1, 3, W::Method, AlternativeWord);
  t.Plain(646, 6, kCh2, 3, W::Method, AlternativeWord);
  // 179 is (19,5), just before the items 6 to 21 that AddTriggerTypeNodes hangs under the same
  // header.
  t.Value(179, 614, kTrigType, &R::AltCh1TrigType, 8, W::Method, AlternativeWord);
  AddTriggerTypeNodes(t, 19);
  t.Value(180, 646, kTrigType, &R::AltCh2TrigType, 8, W::Method, AlternativeWord);
  AddTriggerTypeNodes(t, 20);
  // Pattern and duration codes, D15 first.
  for (StateWord m : {PatternWord, DurationWord}) {
    // The header 678 is (6,21), so its code bits use group 21: D15 is 21 + 32 x 5 = 181 and D0 is
    // 21 + 32 x 20 = 661. Pattern and duration use the same NodeIds with different lists.
    t.Plain(678, 6, kCode, 3, W::Method, m);
    for (int k = 15; k >= 0; --k)
      t.Entry(CtrlNodeId(21, 20 - k), 678, ChannelCaption(k), m == PatternWord ? &R::PatternCode : &R::DurationCode,
              16 - k, 3, W::Method, m);
  }
  t.Value(710, 6, kQualifier, &R::DurationQualifier, 3, W::Method, DurationWord);
  t.Value(742, 6, kDurationTime, &R::DurationTime, 3, W::Method, DurationWord);
  t.Value(166, 6, kMode, &R::EdgeSweep, 3, W::Method, EdgeWord);
  t.Value(230, 6, kMode, &R::PulseSweep, 3, W::Method, PulseWord);
  t.Value(262, 6, kMode, &R::SlopeSweep, 3, W::Method, SlopeWord);
  t.Value(710, 6, kMode, &R::PatternSweep, 3, W::Method, PatternWord);
  t.Value(774, 6, kMode, &R::DurationSweep, 3, W::Method, DurationWord);
  t.Value(198, 6, kCoupling, &R::EdgeCoupling, 3, W::MethodAnalog, EdgeWord);
  t.Value(198, 6, kCoupling, &R::PulseCoupling, 3, W::MethodAnalog, PulseWord);
  t.Value(230, 6, kCoupling, &R::SlopeCoupling, 3, W::Method, SlopeWord);
  t.Value(134, 6, kPolarity, &R::VideoPolarity, 3, W::Method, VideoWord);
  t.Value(166, 6, kSync, &R::VideoSync, 3, W::Method, VideoWord);
  t.Value(198, 6, kLineNumber, &R::VideoLine, 3, W::Method, VideoWord);
  t.Value(230, 6, kVideoStandard, &R::VideoStandard, 3, W::Method, VideoWord);
  t.Value(230, 6, kLevel, &R::EdgeLevel, 3, W::MethodAnalog, EdgeWord);
  t.Value(262, 6, kLevel, &R::PulseLevel, 3, W::MethodAnalog, PulseWord);
  t.Value(262, 6, kLevel, &R::VideoLevel, 3, W::Method, VideoWord);
  t.Value(294, 6, kLevelA, &R::SlopeLevelA, 3, W::Method, SlopeWord);
  t.Value(326, 6, kLevelB, &R::SlopeLevelB, 3, W::Method, SlopeWord);
  t.Value(262, 6, kSensitivity, &R::EdgeSensitivity, 3, W::MethodAnalog, EdgeWord);
  t.Value(294, 6, kSensitivity, &R::PulseSensitivity, 3, W::MethodAnalog, PulseWord);
  t.Value(294, 6, kSensitivity, &R::VideoSensitivity, 3, W::Method, VideoWord);
  t.Value(358, 6, kSensitivity, &R::SlopeSensitivity, 3, W::Method, SlopeWord);
  // One setting, TriggerHoldoff, shown under a NodeId that depends on the method, because Holdoff
  // comes after a different number of rows in each layout.
  const std::pair<int, StateWord> holdoffs[] = {{294, EdgeWord},  {326, PulseWord},   {326, VideoWord},
                                                {390, SlopeWord}, {742, PatternWord}, {806, DurationWord}};
  for (const auto& [id, m] : holdoffs) t.Value(id, 6, kHoldoff, &R::TriggerHoldoff, 3, W::Method, m);
}

// Lists the groups from top to bottom. Rows for conditions that exclude each other stand side by
// side here, and CtrlRowShown picks among them at build time.
std::vector<CtrlTreeRow> MakeTable() {
  using W = CtrlRowWhen;
  TableBuilder t;
  t.Plain(1, kCtrlRootId, kRunningControl, 2);
  t.Value(65, 1, kRunStop, &R::RunState);
  t.Plain(97, 1, kAutoSet, 4);
  t.Plain(129, 1, kTrig50, 4);
  t.Plain(161, 1, kForceTrigger, 4);
  AddChannelNodes(t, 1);
  AddChannelNodes(t, 2);
  t.Plain(4, kCtrlRootId, kLa, 2, W::LaPresent);
  t.Plain(292, 4, kDisplayItem, 3, W::LaPresent);
  t.Value(73, 292, kD15D8, &R::LaGroupHigh, 8, W::LaPresent);
  t.Value(105, 292, kD7D0, &R::LaGroupLow, 8, W::LaPresent);
  AddLaBitNodes(t, &R::LaChannelDisplay, 9);
  t.Plain(324, 4, kPosition, 3, W::LaPresent);
  AddLaBitNodes(t, &R::LaChannelPosition, 10);
  t.Value(356, 4, kThreshold, &R::LaThreshold, 3, W::LaPresent);
  t.Plain(388, 4, kReset, 4, W::LaPresent);
  t.Plain(5, kCtrlRootId, kTimeBase, 2);
  t.Value(485, 5, kTimeDiv, &R::TimeDiv, 3, W::NotAlternative);
  t.Value(517, 5, kDelay, &R::Delay, 3, W::NotAlternative);
  t.Value(581, 5, kFormat, &R::TimeFormat, 3, W::NotAlternative);
  // Under the alternating trigger these two headers replace the three NotAlternative rows above.
  // Their item numbers 13 and 14 become the groups of the rows below: 493 is 13 + 32 x 15 and 494
  // is 14 + 32 x 15.
  t.Plain(421, 5, kCh1, 3, W::Method, AlternativeWord);
  t.Plain(453, 5, kCh2, 3, W::Method, AlternativeWord);
  t.Value(493, 421, kTimeDiv, &R::AltCh1TimeDiv, 8, W::Method, AlternativeWord);
  t.Value(525, 421, kDelay, &R::AltCh1Delay, 8, W::Method, AlternativeWord);
  t.Value(494, 453, kTimeDiv, &R::AltCh2TimeDiv, 8, W::Method, AlternativeWord);
  t.Value(526, 453, kDelay, &R::AltCh2Delay, 8, W::Method, AlternativeWord);
  AddTriggerNodes(t);
  t.Plain(7, kCtrlRootId, kAcquire, 2);
  t.Value(71, 7, kAcquisition, &R::AcquireType);
  t.Value(103, 7, kSamplingMode, &R::AcquireMode);
  t.Value(167, 7, kAverages, &R::AcquireAverages, 3, W::Average);
  t.Plain(8, kCtrlRootId, kDisplayGroup, 2);
  t.Value(72, 8, kType, &R::DisplayType);
  t.Value(104, 8, kPersist, &R::DisplayPersist);
  t.Plain(136, 8, kClear, 3);
  t.Value(168, 8, kGrid, &R::DisplayGrid);
  // The id -1 keeps this row out of the node table, so it cannot be found or rewritten by NodeId.
  t.Plain(-1, kCtrlRootId, kVirtualPanel, 6);
  // A member of a local is not moved on return by itself; without std::move the whole vector would
  // be copied.
  return std::move(t.rows);
}

// The setting must equal the word of the loaded language in full. A text stored in another
// language matches nothing until it is translated.
bool IsLoadedWord(const QString& text, int word) { return text == Strings().StateWords[static_cast<size_t>(word)]; }

bool IsMethodWord(const QString& text) {
  // Counts from EdgeWord through DurationWord, so the method words have to stay next to each other
  // in StateWord.
  for (int w = EdgeWord; w <= DurationWord; ++w)
    if (IsLoadedWord(text, w)) return true;
  return false;
}

// Draws the icon on a transparent 16 x 16 pixmap. A number without a case of its own, such as 3,
// gets the plain row picture.
QPixmap Picture(int image) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  switch (image) {
    case 1:  // the instrument
      p.fillRect(1, 3, 14, 10, QColor(0, 64, 128));
      p.fillRect(3, 5, 7, 6, QColor(0, 200, 120));
      break;
    case 2:  // a group: a folder
      p.fillRect(1, 4, 14, 10, QColor(230, 190, 60));
      p.fillRect(1, 2, 6, 3, QColor(230, 190, 60));
      break;
    case 4:  // a command
      p.setBrush(QColor(200, 60, 40));
      p.setPen(Qt::NoPen);
      p.drawEllipse(3, 3, 10, 10);
      break;
    case 6:  // the panel
      p.fillRect(1, 1, 14, 14, QColor(90, 90, 90));
      p.fillRect(3, 3, 6, 5, QColor(120, 220, 255));
      break;
    case 8:  // a row under a header
      p.fillRect(5, 5, 6, 6, QColor(40, 120, 200));
      break;
    default:  // a row
      p.fillRect(3, 3, 10, 10, QColor(40, 140, 60));
      break;
  }
  return pm;
}

}  // namespace

// The position here is the slot in TreeExpandState, so both arrays must keep the same length and
// order. The LA group (4) has no slot and comes back collapsed after a rebuild.
const std::array<int, 12> kExpandSlots = {kCtrlRootId, 1, 2, 3, 5, 6, 7, 8, 614, 646, 421, 453};

const std::vector<CtrlTreeRow>& CtrlTreeRows() {
  // Built once and kept. The rows hold label indices and member pointers, not texts or values, so
  // neither a language change nor a settings change makes the table stale.
  static const std::vector<CtrlTreeRow> rows = MakeTable();
  return rows;
}

// Decides from the settings alone, without looking at the parent; BuildCtrlTree drops a row whose
// parent is absent.
bool CtrlRowShown(const CtrlTreeRow& row, const ControllerSettingsRecord& s, bool laPresent) {
  switch (row.when) {
    case CtrlRowWhen::Always: return true;
    case CtrlRowWhen::LaPresent: return laPresent;
    case CtrlRowWhen::NotAlternative: return !IsLoadedWord(s.TriggerMethod, AlternativeWord);
    case CtrlRowWhen::Average: return IsLoadedWord(s.AcquireType, AverageWord);
    case CtrlRowWhen::Method: return IsLoadedWord(s.TriggerMethod, row.word);
    case CtrlRowWhen::MethodAnalog: {
      if (!IsLoadedWord(s.TriggerMethod, row.word)) return false;
      // Any word other than EdgeWord reads PulseSource, so MethodAnalog fits those two methods
      // only.
      const QString& source = row.word == EdgeWord ? s.EdgeSource : s.PulseSource;
      // Logic channels are told by their first letter: with the edge source "D7" the coupling,
      // level and sensitivity rows disappear, with "CH1" they are shown.
      return !source.startsWith(u'D');
    }
    case CtrlRowWhen::NoMethod: return !IsMethodWord(s.TriggerMethod);
    case CtrlRowWhen::Alt1Type:
      return IsLoadedWord(s.TriggerMethod, AlternativeWord) && IsLoadedWord(s.AltCh1TrigType, row.word);
    case CtrlRowWhen::Alt2Type:
      return IsLoadedWord(s.TriggerMethod, AlternativeWord) && IsLoadedWord(s.AltCh2TrigType, row.word);
  }
  return false;
}

// A field goes before a list entry; a row with neither gives an empty text.
QString CtrlRowValue(const CtrlTreeRow& row, const ControllerSettingsRecord& s) {
  if (row.field) return s.*row.field;
  if (row.list) return (s.*row.list)[static_cast<size_t>(row.entry)];
  return {};
}

QString CtrlNodeText(const QString& caption, const QString& value) {
  // SplitCtrlPath takes this form apart again: it cuts one blank before the first "[" and drops
  // the last character as the "]". A change here has to be made there too.
  return caption + QStringLiteral(" [") + value + u']';
}
QString CtrlNodeText(const QString& caption) { return caption; }

const QIcon& CtrlTreeImage(int image) {
  // Pictures are drawn on first request and kept. References into a std::map stay valid when
  // entries are added, so a returned icon may be held. QPixmap needs the GUI application to exist
  // before the first call.
  static std::map<int, QIcon> icons;
  auto it = icons.find(image);
  if (it == icons.end()) it = icons.emplace(image, QIcon(Picture(image))).first;
  return it->second;
}

CtrlTreeState& CtrlTree() {
  static CtrlTreeState state;
  return state;
}

void BuildCtrlTree(QTreeWidget& view) {
  CtrlTreeState& t = CtrlTree();
  // The items belong to the view and are deleted by clear(), so the table is emptied first and no
  // entry is left pointing at a dead item. The table is shared: building into another view makes
  // it point at that view's items.
  t.CtrlTreeNodes.fill(nullptr);
  t.CtrlTreeRoot = nullptr;
  view.clear();
  view.setEditTriggers(QAbstractItemView::NoEditTriggers);
  view.setRootIsDecorated(true);
  const ControllerSettingsRecord& s = ControllerSettings();
  const bool la = Link().LaPresent;
  const auto& labels = Strings().TreeLabels;
  auto* root = new QTreeWidgetItem(&view, QStringList(Frame().ModelSeries));
  root->setIcon(0, CtrlTreeImage(1));
  t.CtrlTreeRoot = root;
  for (const CtrlTreeRow& row : CtrlTreeRows()) {
    if (!CtrlRowShown(row, s, la)) continue;
    // Works because parents come earlier in the table: the D15 display row finds node 292, which
    // was itself hung under node 4.
    QTreeWidgetItem* parent = row.parentId == kCtrlRootId ? root : t.CtrlTreeNodes[static_cast<size_t>(row.parentId)];
    // The parent is not part of this layout, so the child is left out as well.
    if (!parent) continue;
    const QString& caption = labels[static_cast<size_t>(row.caption)];
    auto* node = new QTreeWidgetItem(parent, QStringList(row.hasValue ? CtrlNodeText(caption, CtrlRowValue(row, s))
                                                                      : CtrlNodeText(caption)));
    node->setIcon(0, CtrlTreeImage(row.image));
    // Leaves out the Virtual Panel row, whose -1 would be no valid index.
    if (row.nodeId > 0) t.CtrlTreeNodes[static_cast<size_t>(row.nodeId)] = node;
  }
  root->setExpanded(true);
}

void BuildCtrlTree() {
  CtrlTreeState& t = CtrlTree();
  // The QPointer is null once the pane's tree has been deleted. Its items went with it, so what
  // remains is to drop the pointers to them.
  if (t.CtrlTreeView) {
    BuildCtrlTree(*t.CtrlTreeView);
    return;
  }
  t.CtrlTreeNodes.fill(nullptr);
  t.CtrlTreeRoot = nullptr;
}

QTreeWidgetItem* CtrlTreeNode(int nodeId) {
  if (nodeId == kCtrlRootId) return CtrlTree().CtrlTreeRoot;
  // Valid NodeIds run up to 32 x 32 - 1 = 1023; anything outside, including -1, gives null instead
  // of reading past the table.
  if (nodeId < 0 || nodeId >= kCtrlGroups * kCtrlItems) return nullptr;
  return CtrlTree().CtrlTreeNodes[static_cast<size_t>(nodeId)];
}

// Call it before a rebuild. A slot whose node is not in the current layout keeps its earlier
// value, so the CH1 and CH2 headers of the alternating trigger remember their state while another
// method is shown.
void SaveTreeExpandState() {
  CtrlTreeState& t = CtrlTree();
  for (size_t slot = 0; slot < kExpandSlots.size(); ++slot)
    if (QTreeWidgetItem* node = CtrlTreeNode(kExpandSlots[slot])) t.TreeExpandState[slot] = node->isExpanded();
}

// Call it after a rebuild. The slots start as false, so restoring without an earlier save
// collapses the root too.
void RestoreTreeExpandState() {
  CtrlTreeState& t = CtrlTree();
  for (size_t slot = 0; slot < kExpandSlots.size(); ++slot)
    if (QTreeWidgetItem* node = CtrlTreeNode(kExpandSlots[slot])) node->setExpanded(t.TreeExpandState[slot]);
}

void RewriteCtrlNode(int nodeId, const QString& caption, const QString& value) {
  // The root shows the model series and never takes the "caption [value]" form.
  if (nodeId == kCtrlRootId) return;
  if (QTreeWidgetItem* node = CtrlTreeNode(nodeId)) node->setText(0, CtrlNodeText(caption, value));
}

void ExpandCtrlNode(int nodeId, bool expanded) {
  if (QTreeWidgetItem* node = CtrlTreeNode(nodeId)) node->setExpanded(expanded);
}

QString CtrlFieldName(int index) {
  if (index < 0 || index >= kControllerFiledTexts) return {};
  ControllerSettingsRecord r;
  // Finds the setting by address: the entry points at one text inside the scratch record `r`, and
  // the row whose member pointer leads to that same text is the one that shows it. The contents of
  // `r` do not matter.
  const QString* text = ControllerFiledTexts(r)[static_cast<size_t>(index)];
  const auto& rows = CtrlTreeRows();
  const auto shows = [&](const CtrlTreeRow& row) {
    return (row.field && &(r.*row.field) == text) ||
           (row.list && &(r.*row.list)[static_cast<size_t>(row.entry)] == text);
  };
  // The first match wins. TriggerHoldoff has six rows, but they share caption and parent, so the
  // name comes out the same.
  const auto row = std::find_if(rows.begin(), rows.end(), shows);
  if (row == rows.end()) return OwnMessageText(OwnMessage::ControlFileLine).arg(index + 2);
  const auto label = [](int caption) { return Strings().TreeLabels[static_cast<size_t>(caption)]; };
  QStringList captions{label(row->caption)};
  // Climbs from the row to its group and puts each caption in front: AltCh1EdgeLevel gives Level,
  // then 614 adds CH1, then 6 adds Trigger. The code header 678 is in the table twice with the
  // same caption, so the first one found will do.
  for (int parent = row->parentId; parent != kCtrlRootId;) {
    const auto group = std::find_if(rows.begin(), rows.end(), [&](const CtrlTreeRow& g) { return g.nodeId == parent; });
    if (group == rows.end()) break;
    captions.prepend(label(group->caption));
    parent = group->parentId;
  }
  return captions.join(u' ');
}

// The path starts with the root's text, which SplitCtrlPath removes again. A null node gives an
// empty path.
QString CtrlNodePath(const QTreeWidgetItem* node) {
  QStringList parts;
  for (; node; node = node->parent()) parts.prepend(node->text(0));
  return parts.join(u'\\');
}

}  // namespace tv
