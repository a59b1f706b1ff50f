/*
 * Turns one edited item of the controller tree into an instrument command and keeps the settings
 * record and the tree in step with it. ApplyControllerItem() finds the row by its key in a table
 * joined from four groups on first use, checks the input, makes sure the instrument replies and
 * then runs the row's function. The Run|Stop and channel rows defined here store and show the
 * value first and send it second; some then query the instrument and show what the read-back
 * committed. ControllerSettings() holds the values, Ctrl() the selection and the modified mark.
 */
#include "controller/ApplyControllerItem.h"

#include <QTreeWidget>

#include "controller/CtrlEditorValues.h"
#include "controller/CtrlState.h"
#include "controller/CtrlTree.h"
#include "controller/SettingReplies.h"
#include "controller/TriggerReadBack.h"
#include "core/UiService.h"
#include "link/VQ4400Cmd.h"
#include "text/NormValue.h"
#include "text/StringFunc.h"
#include "text/StringRES.h"
#include "transfer/TransferRunner.h"

namespace tv {
namespace {

// TreeLabels indexes the rows of this file name.
enum : int {
  kRunStopCaption = 1,
  kDisplayCaption = 5,
  kCh1Caption = 6,
  kVoltDivCaption = 8,
  kOffsetCaption = 9,
  kCouplingCaption = 10,
  kBwLimitCaption = 11,
  kProbeCaption = 12,
  kTimeBaseCaption = 18,
  kTimeDivCaption = 19,
  kFormatCaption = 23,
};

constexpr int kRunStopNode = 65;
constexpr int kTimeDivNode = 485;

// After an offset or probe change the instrument needs this long before it reports the result.
constexpr int kChannelSettleMs = 200;

// The time/div is asked for only when the format reply is SCANNING; after another reply the stored
// value stays and its node is not redrawn.
void ApplyRunStop(const CtrlApplyInput& in) {
  StoreAndShow(&ControllerSettingsRecord::RunState, kRunStopNode, kRunStopCaption, in.text);
  SendCommand(RunStateCommand(in.text));
  // A stopped scan shows another time/div than the one set: read it back.
  InstrumentReadBack read;
  const ReadBackSetting timeDiv({kTimeBaseCaption, kTimeDivCaption});
  read.Keep(timeDiv);
  const auto format = read.Ask(QStringLiteral(":TIMEBASE:FORMAT?"), FormatRule(),
                               ReadBackSetting({kTimeBaseCaption, kFormatCaption}));
  if (format && format->reply == u"SCANNING")
    read.Read(QStringLiteral(":TIMEBASE:SCALE?"), NumberRule(NormTime4), &ControllerSettingsRecord::TimeDiv, timeDiv);
  // Commit() stands first so that it runs whatever the format reply was; the scanning test after
  // it only decides whether the time/div node is redrawn. Swapping the two would skip the commit
  // for the other formats.
  if (read.Commit() && format && format->reply == u"SCANNING")
    ShowNode(kTimeDivNode, kTimeDivCaption, ControllerSettings().TimeDiv);
}

// The fields and nodes of one channel.
struct Channel {
  int n;  // 1 or 2
  QString ControllerSettingsRecord::*display;
  QString ControllerSettingsRecord::*voltDiv;
  QString ControllerSettingsRecord::*offset;
  QString ControllerSettingsRecord::*coupling;
  QString ControllerSettingsRecord::*bwLimit;
  QString ControllerSettingsRecord::*probe;
  QString Header(const char* what) const { return QStringLiteral(":CHANNEL%1:").arg(n) + QLatin1String(what); }
  // Channel groups start at 2, so CH1 (n = 1) is group 2 and CH2 is group 3: the offset of CH2 is
  // CtrlNodeId(3, 4).
  int Node(int item) const { return CtrlNodeId(n + 1, item); }
};

const Channel kChannels[2] = {
    {1, &ControllerSettingsRecord::Ch1Display, &ControllerSettingsRecord::Ch1VoltDiv,
     &ControllerSettingsRecord::Ch1Offset, &ControllerSettingsRecord::Ch1Coupling,
     &ControllerSettingsRecord::Ch1BwLimit, &ControllerSettingsRecord::Ch1Probe},
    {2, &ControllerSettingsRecord::Ch2Display, &ControllerSettingsRecord::Ch2VoltDiv,
     &ControllerSettingsRecord::Ch2Offset, &ControllerSettingsRecord::Ch2Coupling,
     &ControllerSettingsRecord::Ch2BwLimit, &ControllerSettingsRecord::Ch2Probe}};

// Items of a channel group: Display 2, Volt/Div 3, Offset 4, Coupling 5, BW Limit 6, Probe 7.
enum : int { kDisplayItem = 2, kVoltDivItem = 3, kOffsetItem = 4, kCouplingItem = 5, kBwLimitItem = 6, kProbeItem = 7 };

// The two channel captions are neighbours in TreeLabels: 6 + 1 - 1 = 6 for CH1, 6 + 2 - 1 = 7 for
// CH2.
ReadBackSetting Name(const Channel& c, int caption) { return ReadBackSetting({kCh1Caption + c.n - 1, caption}); }

void ApplyDisplay(const Channel& c, const CtrlApplyInput& in) {
  StoreAndShow(c.display, c.Node(kDisplayItem), kDisplayCaption, in.text);
  SendCommand(c.Header("DISPLAY ") + OnOffKeyword(in.text));
  // The field holds what was sent; only an answer that is a setting replaces it.
  InstrumentReadBack read;
  if (const auto r = read.Ask(c.Header("DISPLAY?"), WordRule(kOnOffReplies, OnOffLabel), Name(c, kDisplayCaption),
                              c.display))
    read.next().*c.display = r->text;
  // Shows the field as it stands after the commit, so an answer that differs from the chosen word
  // is what the node ends up with.
  if (read.Commit()) ShowNode(c.Node(kDisplayItem), kDisplayCaption, ControllerSettings().*c.display);
}

void ApplyOffset(const Channel& c, const CtrlApplyInput& in) {
  // The field takes the normalised volt text, while the command below carries the bare number,
  // already clamped to ±400000 by ApplyControllerItem().
  StoreAndShow(c.offset, c.Node(kOffsetItem), kOffsetCaption, NormVolt(in.text));
  SendCommand(c.Header("OFFSET ") + in.text);
  // A query sent sooner could still return the offset from before the change, and that value would
  // then replace the new one.
  LinkPause(kChannelSettleMs);
  InstrumentReadBack read;
  if (const auto r = read.Ask(c.Header("OFFSET?"), NumberRule(NormVolt), Name(c, kOffsetCaption), c.offset))
    read.next().*c.offset = r->text;
  if (read.Commit()) ShowNode(c.Node(kOffsetItem), kOffsetCaption, ControllerSettings().*c.offset);
}

// No read-back follows, so the field and the node keep the chosen word whatever the instrument
// made of it. The bandwidth limit works the same way.
void ApplyCoupling(const Channel& c, const CtrlApplyInput& in) {
  StoreAndShow(c.coupling, c.Node(kCouplingItem), kCouplingCaption, in.text);
  SendCommand(c.Header("COUPLING ") + CouplingKeyword(in.text));
}

void ApplyBwLimit(const Channel& c, const CtrlApplyInput& in) {
  StoreAndShow(c.bwLimit, c.Node(kBwLimitItem), kBwLimitCaption, in.text);
  SendCommand(c.Header("BWLIMIT ") + OnOffKeyword(in.text));
}

// The entry "10X" goes out as "PROBE 10". The empty check matters because chopped(1) must not cut
// more characters than the text has; an empty entry sends no command, yet the pause and both
// queries still run.
void ApplyProbe(const Channel& c, const CtrlApplyInput& in) {
  StoreAndShow(c.probe, c.Node(kProbeItem), kProbeCaption, in.text);
  // The ratio without its X; the probe moves the channel's scale and offset, so both are read.
  if (!in.text.isEmpty()) SendCommand(c.Header("PROBE ") + in.text.chopped(1));
  LinkPause(kChannelSettleMs);
  InstrumentReadBack read;
  read.Read(c.Header("SCALE?"), ScaleRule(), c.voltDiv, Name(c, kVoltDivCaption));
  read.Read(c.Header("OFFSET?"), NumberRule(NormVolt), c.offset, Name(c, kOffsetCaption));
  // Both nodes depend on one commit: when it fails, neither is redrawn.
  if (!read.Commit()) return;
  ShowNode(c.Node(kVoltDivItem), kVoltDivCaption, ControllerSettings().*c.voltDiv);
  ShowNode(c.Node(kOffsetItem), kOffsetCaption, ControllerSettings().*c.offset);
}

}  // namespace

std::vector<CtrlApplyRow> RunChannelApplyRows() {
  std::vector<CtrlApplyRow> rows;
  rows.push_back({{kRunStopCaption}, CtrlApplyKind::List, kGeneralNumberLimit, ApplyRunStop});
  for (const Channel& c : kChannels) {
    const int group = kCh1Caption + c.n - 1;
    // The returned lambdas hold the channel by reference and live on in the table after this
    // function ends. That works because kChannels has static storage; binding a local Channel
    // would leave them dangling.
    auto bind = [&c](void (*f)(const Channel&, const CtrlApplyInput&)) {
      return [&c, f](const CtrlApplyInput& in) { f(c, in); };
    };
    rows.push_back({{group, kDisplayCaption}, CtrlApplyKind::List, kGeneralNumberLimit, bind(ApplyDisplay)});
    rows.push_back({{group, kOffsetCaption}, CtrlApplyKind::Number, kOffsetLimit, bind(ApplyOffset)});
    rows.push_back({{group, kCouplingCaption}, CtrlApplyKind::List, kGeneralNumberLimit, bind(ApplyCoupling)});
    rows.push_back({{group, kBwLimitCaption}, CtrlApplyKind::List, kGeneralNumberLimit, bind(ApplyBwLimit)});
    rows.push_back({{group, kProbeCaption}, CtrlApplyKind::List, kGeneralNumberLimit, bind(ApplyProbe)});
  }
  return rows;
}

const std::vector<CtrlApplyRow>& CtrlApplyRows() {
  // Filled on the first call and not changed afterwards, so the row pointers that FindApplyRow()
  // hands out stay valid.
  static const std::vector<CtrlApplyRow> table = [] {
    std::vector<CtrlApplyRow> all;
    for (auto part : {RunChannelApplyRows, TimeBaseApplyRows, TriggerApplyRows, AcquireDisplayApplyRows}) {
      std::vector<CtrlApplyRow> rows = part();
      all.insert(all.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    }
    return all;
  }();
  return table;
}

QString CtrlKeyText(const CtrlKey& key) {
  QString text;
  // An index outside TreeLabels adds nothing to the text instead of reading past the table.
  for (int label : key)
    if (label >= 0 && label < kTreeLabelCount) text += Strings().TreeLabels[static_cast<size_t>(label)];
  return text;
}

// The key texts are built anew at each lookup because they follow the language; texts kept from an
// earlier lookup would stop matching after a switch.
const CtrlApplyRow* FindApplyRow(const QString& editKey) {
  for (const CtrlApplyRow& row : CtrlApplyRows())
    if (CtrlKeyText(row.key) == editKey) return &row;
  return nullptr;
}

double ClampToLimit(double value, float limit) {
  const float v = ToSingle(value);
  if (v > limit) return limit;
  if (-limit > v) return -limit;
  return value;
}

void ShowNode(int nodeId, int caption, const QString& value) {
  RewriteCtrlNode(nodeId, Strings().TreeLabels[static_cast<size_t>(caption)], value);
}

void StoreAndShow(QString ControllerSettingsRecord::*field, int nodeId, int caption, const QString& value) {
  ControllerSettings().*field = value;
  ShowNode(nodeId, caption, value);
}

// The expanded groups are saved before the build and restored after it. The node is looked up
// last, since a pointer taken earlier could belong to the replaced tree; if the node is not found,
// SelectedNodePath is left alone.
void RebuildCtrlTreeSelecting(int nodeId) {
  SaveTreeExpandState();
  BuildCtrlTree();
  RestoreTreeExpandState();
  QTreeWidgetItem* node = CtrlTreeNode(nodeId);
  QTreeWidget* view = CtrlTree().CtrlTreeView;
  if (!node || !view) return;
  view->setCurrentItem(node);
  // The selected row is the one a following Enter activates.
  Ctrl().SelectedNodePath = CtrlNodePath(node);
}

CtrlApplyEnd ApplyControllerItem(const QString& editKey, const CtrlEditorInput& input) {
  const CtrlApplyRow* row = FindApplyRow(editKey);
  if (!row) return CtrlApplyEnd::Cancel;
  CtrlApplyInput in;
  in.path = Ctrl().SelectedNodePath;
  if (row->kind == CtrlApplyKind::List) {
    if (!input.entryChosen) return CtrlApplyEnd::Cancel;
    in.text = input.entry;
  } else {
    if (!IsNumberText(input.typed)) return CtrlApplyEnd::NotANumber;
    // The text is made from the clamped number, so what is sent and what is stored agree: 500000
    // typed for an offset becomes 400000 in both.
    in.number = ClampToLimit(LeadingNumber(input.typed), row->limit);
    in.text = GeneralNumber(in.number);
  }
  // The instrument must answer before anything is set. A silence the link has not told of (the
  // serial link's replies time out without a word) is told here, once.
  const QString query = QStringLiteral("*IDN?");
  QString identity;
  const LinkResult asked = QueryReply(query, identity);
  if (!asked || CutAtLineFeed(identity).isEmpty()) {
    if (!asked.told) ShowMessage(NoReplyText(query));
    return CtrlApplyEnd::Cancel;
  }
  // Marks the message state just before the row and drops it once the row returns, so the mark
  // does not outlast the row it belongs to.
  Ctrl().RowMessagesBefore = MessagesShown();
  row->apply(in);
  Ctrl().RowMessagesBefore.reset();
  // The row can clear changed through its const input because the member is mutable. The flag is
  // only ever raised here, so an earlier unsaved change stays marked.
  if (in.changed) Ctrl().ControlFileModified = true;
  return CtrlApplyEnd::Applied;
}

}  // namespace tv
