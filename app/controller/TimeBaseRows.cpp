// The apply rows of the Time Base items: the time/div, delay and format, and under the
// alternation trigger one time/div and one delay per channel. None stores what was entered: each
// sends it and keeps what the instrument then reports (a time/div list text may not be what the
// instrument can do, and a format change moves the time/div and the delay).
#include <QTreeWidgetItem>

#include "controller/ApplyControllerItem.h"
#include "controller/CtrlTree.h"
#include "controller/SettingReplies.h"
#include "controller/TriggerReadBack.h"
#include "link/VQ4400Cmd.h"
#include "text/NormValue.h"
#include "text/StringFunc.h"
#include "text/StringRES.h"

namespace tv {
namespace {

using R = ControllerSettingsRecord;

// TreeLabels indexes the rows of this file name.
enum : int {
  kDisplayCaption = 5, kCh1Caption = 6, kTimeBaseCaption = 18, kTimeDivCaption = 19, kDelayCaption = 20,
  kFormatCaption = 23,
};

constexpr int kTimeDivNode = CtrlNodeId(5, 15);
constexpr int kDelayNode = CtrlNodeId(5, 16);
constexpr int kFormatNode = CtrlNodeId(5, 18);
constexpr int kCh1DisplayNode = CtrlNodeId(2, 2);
constexpr int kCh2DisplayNode = CtrlNodeId(3, 2);
// The Time Base CH1 and CH2 headers are groups 13 and 14 of their rows.
constexpr int AltNode(int channel, int item) { return CtrlNodeId(12 + channel, item); }

// The instrument needs these before it reports the new value.
constexpr int kAltStepMs = 50;
constexpr int kDelaySettleMs = 100;
constexpr int kFormatSettleMs = 100;

void Show(int nodeId, int caption, const QString& value) {
  RewriteCtrlNode(nodeId, Strings().TreeLabels[static_cast<size_t>(caption)], value);
}

void ShowDelay() { Show(kDelayNode, kDelayCaption, ControllerSettings().Delay); }

struct AltChannel {
  int n;
  QString R::*timeDiv;
  QString R::*delay;
};
const AltChannel kAlt[2] = {{1, &R::AltCh1TimeDiv, &R::AltCh1Delay}, {2, &R::AltCh2TimeDiv, &R::AltCh2Delay}};

ReadBackSetting AltName(const AltChannel& c, int caption) {
  return ReadBackSetting({kTimeBaseCaption, kCh1Caption + c.n - 1, caption});
}

void ApplyAltTimeDiv(const AltChannel& c, const CtrlApplyInput& in) {
  SendAlternationPrefix(c.n, kAltStepMs);
  SendCommand(QStringLiteral(":TRIGGER:ALTERNATION:TIMESCALE ") + in.text.toUpper());
  LinkPause(kAltStepMs);
  InstrumentReadBack read;
  read.Read(QStringLiteral(":TRIGGER:ALTERNATION:TIMESCALE?"), NumberRule(NormTime4), c.timeDiv,
            AltName(c, kTimeDivCaption));
  if (read.Commit()) Show(AltNode(c.n, 15), kTimeDivCaption, ControllerSettings().*c.timeDiv);
}

void ApplyAltDelay(const AltChannel& c, const CtrlApplyInput& in) {
  SendAlternationPrefix(c.n, kAltStepMs);
  SendCommand(QStringLiteral(":TRIGGER:ALTERNATION:TIMEOFFSET ") + TimeToPointText(in.number).toUpper());
  LinkPause(kAltStepMs);
  InstrumentReadBack read;
  read.Read(QStringLiteral(":TRIGGER:ALTERNATION:TIMEOFFSET?"), NumberRule(NormTime5), c.delay,
            AltName(c, kDelayCaption));
  if (read.Commit()) Show(AltNode(c.n, 16), kDelayCaption, ControllerSettings().*c.delay);
}

// The time/div reply on `read`.
void ReadTimeDiv(InstrumentReadBack& read) {
  read.Read(QStringLiteral(":TIMEBASE:SCALE?"), NumberRule(NormTime4), &R::TimeDiv,
            ReadBackSetting({kTimeBaseCaption, kTimeDivCaption}));
}

void ApplyTimeDiv(const CtrlApplyInput& in) {
  SendCommand(QStringLiteral(":TIMEBASE:SCALE ") + in.text.toUpper());
  InstrumentReadBack read;
  ReadTimeDiv(read);
  ReadTimeBaseDelay(read);
  if (!read.Commit()) return;
  Show(kTimeDivNode, kTimeDivCaption, ControllerSettings().TimeDiv);
  ShowDelay();
}

void ApplyDelay(const CtrlApplyInput& in) {
  SendCommand(QStringLiteral(":TIMEBASE:OFFSET ") + TimeToPointText(in.number).toUpper());
  LinkPause(kDelaySettleMs);
  InstrumentReadBack read;
  ReadTimeBaseDelay(read);
  if (read.Commit()) ShowDelay();
}

void ApplyFormat(const CtrlApplyInput& in) {
  QString label = in.text;
  SendCommand(QStringLiteral(":TIMEBASE:FORMAT ") + DisplayFormatKeyword(label));
  LinkPause(kFormatSettleMs);
  InstrumentReadBack read;
  R& next = read.next();
  read.Read(QStringLiteral(":TIMEBASE:FORMAT?"), FormatRule(), &R::TimeFormat,
            ReadBackSetting({kTimeBaseCaption, kFormatCaption}));
  // X-Y shows both channels: the instrument turns them on by itself.
  const bool xy = read.ok() && next.TimeFormat == u"X-Y";
  if (xy) next.Ch1Display = next.Ch2Display = Strings().StateWords[OnWord];
  ReadTimeDiv(read);
  ReadTimeBaseDelay(read);
  if (!read.Commit()) return;
  const R& s = ControllerSettings();
  Show(kFormatNode, kFormatCaption, s.TimeFormat);
  if (xy) {
    Show(kCh1DisplayNode, kDisplayCaption, s.Ch1Display);
    Show(kCh2DisplayNode, kDisplayCaption, s.Ch2Display);
  }
  Show(kTimeDivNode, kTimeDivCaption, s.TimeDiv);
  ShowDelay();
}

}  // namespace

std::vector<CtrlApplyRow> TimeBaseApplyRows() {
  std::vector<CtrlApplyRow> rows;
  for (const AltChannel& c : kAlt) {
    const int sub = kCh1Caption + c.n - 1;
    rows.push_back({{kTimeBaseCaption, sub, kTimeDivCaption}, CtrlApplyKind::List, kGeneralNumberLimit,
                    [&c](const CtrlApplyInput& in) { ApplyAltTimeDiv(c, in); }});
    rows.push_back({{kTimeBaseCaption, sub, kDelayCaption}, CtrlApplyKind::Number, kGeneralNumberLimit,
                    [&c](const CtrlApplyInput& in) { ApplyAltDelay(c, in); }});
  }
  rows.push_back({{kTimeBaseCaption, kTimeDivCaption}, CtrlApplyKind::List, kGeneralNumberLimit, ApplyTimeDiv});
  rows.push_back({{kTimeBaseCaption, kDelayCaption}, CtrlApplyKind::Number, kGeneralNumberLimit, ApplyDelay});
  rows.push_back({{kTimeBaseCaption, kFormatCaption}, CtrlApplyKind::List, kGeneralNumberLimit, ApplyFormat});
  return rows;
}

}  // namespace tv
