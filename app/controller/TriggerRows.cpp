// The apply rows of the Trigger items: the method and the items of the current method, the
// per-channel items of the alternation trigger, and the pattern codes D15..D0. One caption
// (Source, Mode, Level ...) can stand for the setting of several methods: such a row picks its
// field, node and command word by the method (or, under the alternation trigger, by the channel's
// trig type) the tree was built for.
#include <QTreeWidgetItem>

#include "controller/ApplyControllerItem.h"
#include "controller/CtrlTree.h"
#include "controller/SettingReplies.h"
#include "controller/TriggerReadBack.h"
#include "link/TriggerQueries.h"
#include "link/VQ4400Cmd.h"
#include "text/NormValue.h"
#include "text/StringFunc.h"
#include "text/StringRES.h"

namespace tv {
namespace {

using R = ControllerSettingsRecord;
using Field = QString R::*;
using Keyword = QString (*)(const QString&);

// TreeLabels indexes the rows of this file name.
enum : int {
  // Channel 2's caption is not listed: AltChannel code reaches it as kCh1Caption + n - 1, which is
  // 6 for channel 1 and 7 for channel 2, so the two labels must stay neighbours in TreeLabels.
  kCh1Caption = 6, kCouplingCaption = 10, kHoldoffCaption = 21, kTriggerCaption = 24, kMethodCaption = 25,
  kSourceCaption = 26, kSlopeCaption = 27, kModeCaption = 28, kPolarityCaption = 29, kSyncCaption = 30,
  kLineCaption = 31, kStandardCaption = 32, kPulseModeCaption = 33, kPulseWidthCaption = 34,
  kSlopeModeCaption = 35, kSlopeTimeCaption = 36, kTrigTypeCaption = 38, kCodeCaption = 39,
  kQualifierCaption = 64, kDurationTimeCaption = 65, kLevelCaption = 66, kLevelACaption = 67,
  kLevelBCaption = 68, kSensitivityCaption = 69,
};

// The method and source rows may rebuild the tree after an edit, and these ids let them select the
// same row again afterwards.
constexpr int kMethodNode = CtrlNodeId(6, 2);
constexpr int kSourceNode = CtrlNodeId(6, 3);

// The instrument needs these before it takes the next command or reports the new value.
constexpr int kAltListPauseMs = 100;
constexpr int kAltNumberPauseMs = 50;
constexpr int kStandardSettleMs = 100;
constexpr int kHoldoffSettleMs = 100;
constexpr int kDurationSettleMs = 100;

// Settings hold the words themselves, so a method or trig type is recognised by an exact text
// match against the string table, looked up afresh at each call.
const QString& Word(StateWord w) { return Strings().StateWords[w]; }
bool MethodIs(StateWord w) { return ControllerSettings().TriggerMethod == Word(w); }

// Draws a value that is already in the settings, or about to be; it writes no field itself.
// StoreAndShow is used where the field has to change too.
void Show(int nodeId, int caption, const QString& value) {
  RewriteCtrlNode(nodeId, Strings().TreeLabels[static_cast<size_t>(caption)], value);
}
ReadBackSetting Name(std::initializer_list<int> captions) { return ReadBackSetting(captions); }

// The keyword function for items whose text goes out unchanged, such as sensitivities and line
// numbers. It lets them share the tables and helpers of the items that need translating.
QString Same(const QString& text) { return text; }
QString SyncCommandWord(const QString& text) { return VideoSyncKeyword(text).toUpper(); }

// A time row: the number as a time text, the row's pause, and what the instrument then holds.
void ApplyTime(Field field, int node, int caption, const QString& header, double seconds, int pauseMs,
               const ReadBackSetting& name) {
  // `header` comes without a trailing space or question mark, because both the command and the
  // query are made from it: ":TRIGGER:HOLDOFF" gives ":TRIGGER:HOLDOFF <time>" and then
  // ":TRIGGER:HOLDOFF?".
  SendCommand(header + u' ' + CommandTime(seconds));
  if (pauseMs > 0) LinkPause(pauseMs);
  InstrumentReadBack read;
  // The typed number is never stored here. The field is filled from the instrument's reply, so a
  // value the instrument rounded or limited is what the record and the tree end up with.
  read.Read(header + u'?', NumberRule(NormTime3), field, name);
  // A negative node means there is no row to redraw, yet the field is still committed. When the
  // commit fails the row keeps its old text.
  if (read.Commit() && node >= 0) Show(node, caption, ControllerSettings().*field);
}

// The volts of a level for `source` (a channel asked on the way), or nothing when a reply on the
// way was no setting: the level, named by `level`, is then neither sent nor stored (the user has
// been told).
std::optional<QString> LevelVolts(InstrumentReadBack& read, const QString& level, const QString& source,
                                  const ReadBackSetting& name) {
  read.Keep(name);
  const std::optional<QString> volts = LevelCommandVolts(read, level, source);
  // The result can be empty in two ways: the commit fails, or LevelCommandVolts itself gave
  // nothing. Callers treat both alike and leave the old level in place.
  if (!read.Commit()) return std::nullopt;
  return volts;
}

// The method's source as the instrument reports it, then the level in volts.
std::optional<QString> MethodLevelVolts(const QString& keyword, const QString& level, int caption) {
  InstrumentReadBack read(false);
  // With keyword "EDGE" this asks ":TRIGGER:EDGE:SOURCE?". The answer decides which channel's
  // volts the level is worked out in, so it comes from the instrument and not from the stored
  // source field.
  const auto source = read.Ask(QStringLiteral(":TRIGGER:") + keyword + QStringLiteral(":SOURCE?"), SourceRule(true),
                               Name({kTriggerCaption, kSourceCaption}));
  // A source reply that was no setting is passed on as an empty name. The same `read` goes along,
  // so the single Commit in LevelVolts judges the source question and the channel questions
  // together.
  return LevelVolts(read, level, source ? source->reply : QString(), Name({kTriggerCaption, caption}));
}

// ---- Rows of the main trigger --------------------------------------------------------------

// Which field, node and command word a shared item has under each method.
struct ByMethod {
  // The tables keep the StateWord and not its text, so they can be built before any string is
  // looked up; Pick does the lookup when a row is applied.
  StateWord method;
  const char* keyword;
  Field field;
  int node;
};
using MethodChoices = std::vector<ByMethod>;

// The pointer returned points into `choices`, so the table must outlive its use; those passed here
// are static or at namespace scope. The first match wins, and null means the current method has no
// such item.
const ByMethod* Pick(const MethodChoices& choices) {
  for (const ByMethod& c : choices)
    if (MethodIs(c.method)) return &c;
  return nullptr;
}

void ApplyMethod(const CtrlApplyInput& in) {
  R& s = ControllerSettings();
  // The X-Y format has no trigger to choose.
  if (s.TimeFormat == u"X-Y") {
    // Nothing was sent or stored, so the edit is reported as no change. The flag can be written
    // although the input is passed as const.
    in.changed = false;
    return;
  }
  SendCommand(QStringLiteral(":TRIGGER:MODE ") + TriggerModeKeyword(in.text));
  // The method has to be in the record before the read-back and the rebuild, since MethodIs and
  // every Pick go by this field.
  s.TriggerMethod = in.text;
  if (in.text != Word(AlternativeWord)) {
    // An ordinary method has its own settings read back, while the alternation trigger has the
    // trig types of its channels read instead, as its rows depend on those.
    GetTriggerMethod();
  } else {
    GetAltTrigTypes();
    // Set before the rebuild, so the new tree is made with the time format already in the record.
    ControllerSettings().TimeFormat = QStringLiteral("Y-T");
  }
  // Node ids are reused between methods: CtrlNodeId(6, 4) is the edge slope, the pulse mode, the
  // video polarity or the slope mode. Without a rebuild, later rows would write their values onto
  // nodes of the previous method.
  RebuildCtrlTreeSelecting(kMethodNode);
}

void ApplySource(const CtrlApplyInput& in) {
  static const MethodChoices choices = {{EdgeWord, "EDGE", &R::EdgeSource, kSourceNode},
                                        {VideoWord, "VIDEO", &R::VideoSource, kSourceNode},
                                        {PulseWord, "PULSE", &R::PulseSource, kSourceNode}};
  // The slope trigger's source, and that of a method word no table knows.
  static const ByMethod otherwise = {SlopeWord, "SLOPE", &R::SlopeSource, kSourceNode};
  const ByMethod* c = Pick(choices);
  // From here `c` is never null. The rebuild test below reads c->method and not the current
  // method, so an unknown method counts as slope and causes no rebuild.
  if (!c) c = &otherwise;
  StoreAndShow(c->field, kSourceNode, kSourceCaption, in.text);
  // Which edge and video items show depends on the source.
  if (c->method == EdgeWord || c->method == VideoWord) RebuildCtrlTreeSelecting(kSourceNode);
  // A source without a command word is still stored and shown, but no command goes out for it.
  if (const auto keyword = TriggerSourceKeyword(in.text))
    SendCommand(QStringLiteral(":TRIGGER:") + QLatin1String(c->keyword) + QStringLiteral(":SOURCE ") + *keyword);
}

// A list item shared by several methods: field, node, then the method's command.
void ApplyShared(const MethodChoices& choices, int caption, const char* what, Keyword keyword,
                 const CtrlApplyInput& in) {
  // A method missing from the table has no such item: nothing is stored, shown or sent.
  const ByMethod* c = Pick(choices);
  if (!c) return;
  StoreAndShow(c->field, c->node, caption, in.text);
  // Example: the Mode row under the pulse method finds "PULSE" and gets "SWEEP" as `what`, so it
  // sends ":TRIGGER:PULSE:SWEEP " followed by the keyword of the chosen text.
  SendCommand(QStringLiteral(":TRIGGER:") + QLatin1String(c->keyword) + u':' + QLatin1String(what) + u' ' +
              keyword(in.text));
}

// Video has no entry, so ApplyShared ignores a Mode edit under it. The item number is the row's
// place under that method: 5 for edge, but 22 for pattern.
const MethodChoices kModeChoices = {{EdgeWord, "EDGE", &R::EdgeSweep, CtrlNodeId(6, 5)},
                                    {PulseWord, "PULSE", &R::PulseSweep, CtrlNodeId(6, 7)},
                                    {SlopeWord, "SLOPE", &R::SlopeSweep, CtrlNodeId(6, 8)},
                                    {PatternWord, "PATTERN", &R::PatternSweep, CtrlNodeId(6, 22)},
                                    {DurationWord, "DURATION", &R::DurationSweep, CtrlNodeId(6, 24)}};
// Only edge, pulse and slope take a coupling; under the other methods the row does nothing.
const MethodChoices kCouplingChoices = {{EdgeWord, "EDGE", &R::EdgeCoupling, CtrlNodeId(6, 6)},
                                        {PulseWord, "PULSE", &R::PulseCoupling, CtrlNodeId(6, 6)},
                                        {SlopeWord, "SLOPE", &R::SlopeCoupling, CtrlNodeId(6, 7)}};
const MethodChoices kSensitivityChoices = {{EdgeWord, "EDGE", &R::EdgeSensitivity, CtrlNodeId(6, 8)},
                                           {PulseWord, "PULSE", &R::PulseSensitivity, CtrlNodeId(6, 9)},
                                           {VideoWord, "VIDEO", &R::VideoSensitivity, CtrlNodeId(6, 9)},
                                           {SlopeWord, "SLOPE", &R::SlopeSensitivity, CtrlNodeId(6, 11)}};
// Slope is left out on purpose of the lookup: it has two levels, A and B, with captions of their
// own, handled by ApplySlopeLevel.
const MethodChoices kLevelChoices = {{EdgeWord, "EDGE", &R::EdgeLevel, CtrlNodeId(6, 7)},
                                     {PulseWord, "PULSE", &R::PulseLevel, CtrlNodeId(6, 8)},
                                     {VideoWord, "VIDEO", &R::VideoLevel, CtrlNodeId(6, 8)}};
// All entries share one field because the main trigger has a single holdoff. Only the node
// differs, and ApplyHoldoff does not use the keyword, as its command names no method.
const MethodChoices kHoldoffChoices = {{EdgeWord, "EDGE", &R::TriggerHoldoff, CtrlNodeId(6, 9)},
                                       {PulseWord, "PULSE", &R::TriggerHoldoff, CtrlNodeId(6, 10)},
                                       {VideoWord, "VIDEO", &R::TriggerHoldoff, CtrlNodeId(6, 10)},
                                       {SlopeWord, "SLOPE", &R::TriggerHoldoff, CtrlNodeId(6, 12)},
                                       {PatternWord, "PATTERN", &R::TriggerHoldoff, CtrlNodeId(6, 23)},
                                       {DurationWord, "DURATION", &R::TriggerHoldoff, CtrlNodeId(6, 25)}};

// The level goes out in volts of the source the instrument reports; the tree keeps divisions.
void ApplyLevel(const CtrlApplyInput& in) {
  const ByMethod* c = Pick(kLevelChoices);
  if (!c) return;
  const QString keyword = QLatin1String(c->keyword);
  const std::optional<QString> volts = MethodLevelVolts(keyword, in.text, kLevelCaption);
  // Returning before the store keeps the record, the tree and the instrument on the old level
  // together.
  if (!volts) return;
  // The text stored is the one the user chose, in divisions; the volts are used for the command
  // alone and are kept nowhere.
  StoreAndShow(c->field, c->node, kLevelCaption, in.text);
  SendCommand(QStringLiteral(":TRIGGER:") + keyword + QStringLiteral(":LEVEL ") + *volts);
}

// `command` ends in its own space, unlike the headers given to ApplyTime. The volts are scaled by
// the source reported for ":TRIGGER:SLOPE:SOURCE?", which serves both level A and level B.
void ApplySlopeLevel(Field field, int node, int caption, const char* command, const CtrlApplyInput& in) {
  const std::optional<QString> volts = MethodLevelVolts(QStringLiteral("SLOPE"), in.text, caption);
  if (!volts) return;
  SendCommand(QLatin1String(command) + *volts);
  StoreAndShow(field, node, caption, in.text);
}

void ApplyHoldoff(const CtrlApplyInput& in) {
  const ByMethod* c = Pick(kHoldoffChoices);
  // A method without a holdoff row still has its holdoff sent and read back; only the redraw is
  // skipped.
  const int node = c ? c->node : -1;  // -1: no node to show it on
  ApplyTime(&R::TriggerHoldoff, node, kHoldoffCaption, QStringLiteral(":TRIGGER:HOLDOFF"), in.number,
            kHoldoffSettleMs, Name({kTriggerCaption, kHoldoffCaption}));
}

// A list item of one method: field, node, command.
struct MethodList {
  // `header` here ends in a space, ready for the keyword. MethodTime::header must not, since
  // ApplyTime adds either a space or a question mark to it.
  int caption;
  Field field;
  int node;
  const char* header;
  Keyword keyword;
};

// No Pick is needed: each caption in kMethodLists belongs to one method, so the field, node and
// command are fixed by the entry.
void ApplyMethodList(const MethodList& m, const CtrlApplyInput& in) {
  StoreAndShow(m.field, m.node, m.caption, in.text);
  SendCommand(QLatin1String(m.header) + m.keyword(in.text));
}

// The rows made in TriggerApplyRows keep references to these entries, so the table must stay at
// namespace scope. The same holds for kMethodTimes, kAlt and kAltLists.
const MethodList kMethodLists[] = {
    {kSlopeCaption, &R::EdgeSlope, CtrlNodeId(6, 4), ":TRIGGER:EDGE:SLOPE ", EdgeSlopeKeyword},
    {kPulseModeCaption, &R::PulseMode, CtrlNodeId(6, 4), ":TRIGGER:PULSE:MODE ", PulseConditionKeyword},
    {kPolarityCaption, &R::VideoPolarity, CtrlNodeId(6, 4), ":TRIGGER:VIDEO:POLARITY ", PolarityKeyword},
    {kSyncCaption, &R::VideoSync, CtrlNodeId(6, 5), ":TRIGGER:VIDEO:MODE ", SyncCommandWord},
    {kLineCaption, &R::VideoLine, CtrlNodeId(6, 6), ":TRIGGER:VIDEO:LINE ", Same},
    {kSlopeModeCaption, &R::SlopeMode, CtrlNodeId(6, 4), ":TRIGGER:SLOPE:MODE ", SlopeConditionKeyword},
    {kQualifierCaption, &R::DurationQualifier, CtrlNodeId(6, 22), ":TRIGGER:DURATION:QUALIFIER ",
     DurationConditionKeyword},
};

// The standard changes the line numbers there are: the instrument's line is read back.
void ApplyVideoStandard(const CtrlApplyInput& in) {
  StoreAndShow(&R::VideoStandard, CtrlNodeId(6, 7), kStandardCaption, in.text);
  SendCommand(QStringLiteral(":TRIGGER:VIDEO:STANDARD ") + VideoStandardKeyword(in.text));
  // The line number is asked for only after this pause, so that the reply belongs to the new
  // standard and not to the old one.
  LinkPause(kStandardSettleMs);
  InstrumentReadBack read;
  read.Read(QStringLiteral(":TRIGGER:VIDEO:LINE?"), ReceivedRule(IsIntegerReply), &R::VideoLine,
            Name({kTriggerCaption, kLineCaption}));
  // A reply that is not an integer fails the rule, and the row goes on showing the line it had.
  if (read.Commit()) Show(CtrlNodeId(6, 6), kLineCaption, ControllerSettings().VideoLine);
}

struct MethodTime {
  int caption;
  Field field;
  int node;
  const char* header;
  // Milliseconds between the command and its read-back; 0 sends the query straight after the
  // command.
  int pauseMs;
};
const MethodTime kMethodTimes[] = {
    {kPulseWidthCaption, &R::PulseWidth, CtrlNodeId(6, 5), ":TRIGGER:PULSE:WIDTH", 0},
    {kSlopeTimeCaption, &R::SlopeTime, CtrlNodeId(6, 5), ":TRIGGER:SLOPE:TIME", 0},
    {kDurationTimeCaption, &R::DurationTime, CtrlNodeId(6, 23), ":TRIGGER:DURATION:TIME", kDurationSettleMs},
};

// ---- Rows of the alternation trigger's channels ----------------------------------------------

// One channel's fields; the items a trig type shows pick among them.
struct AltChannel {
  // 1 or 2. It goes out with the alternation prefix and also fixes the tree group, the level
  // source and the caption.
  int n;
  // Holds the channel's trig type as text. PickType compares it to decide which of the fields
  // below a shared row edits.
  Field type;
  Field edgeSlope, edgeCoupling, edgeLevel, edgeSens, edgeHoldoff;
  Field pulseMode, pulseWidth, pulseCoupling, pulseLevel, pulseSens, pulseHoldoff;
  Field videoPolarity, videoSync, videoLine, videoStandard, videoLevel, videoSens, videoHoldoff;
  Field slopeMode, slopeTime, slopeCoupling, slopeLevelA, slopeLevelB, slopeSens, slopeHoldoff;
  // Channel 1 has group 19 and channel 2 group 20, so the same item number means the same row in
  // both.
  int Group() const { return 18 + n; }
  int Node(int item) const { return CtrlNodeId(Group(), item); }
  // A level of an alternation channel is always scaled by that channel itself, so no SOURCE?
  // question is needed as it is for the main trigger.
  QString Source() const { return n == 1 ? QStringLiteral("CH1") : QStringLiteral("CH2"); }
  // Inside the struct this hides the free Name function. The path has three captions, for example
  // trigger (24), channel 2 (7) and item, so a message can tell the channels apart.
  ReadBackSetting Name(int caption) const { return ReadBackSetting({kTriggerCaption, kCh1Caption + n - 1, caption}); }
};

// The initialisers are matched to the members by position alone. Nearly all have the same type, so
// two swapped entries would still compile and would send one item's value into another's field;
// keep the order of AltChannel.
const AltChannel kAlt[2] = {
    {1, &R::AltCh1TrigType, &R::AltCh1EdgeSlope, &R::AltCh1EdgeCoupling, &R::AltCh1EdgeLevel,
     &R::AltCh1EdgeSensitivity, &R::AltCh1EdgeHoldoff, &R::AltCh1PulseMode, &R::AltCh1PulseWidth,
     &R::AltCh1PulseCoupling, &R::AltCh1PulseLevel, &R::AltCh1PulseSensitivity, &R::AltCh1PulseHoldoff,
     &R::AltCh1VideoPolarity, &R::AltCh1VideoSync, &R::AltCh1VideoLine, &R::AltCh1VideoStandard,
     &R::AltCh1VideoLevel, &R::AltCh1VideoSensitivity, &R::AltCh1VideoHoldoff, &R::AltCh1SlopeMode,
     &R::AltCh1SlopeTime, &R::AltCh1SlopeCoupling, &R::AltCh1SlopeLevelA, &R::AltCh1SlopeLevelB,
     &R::AltCh1SlopeSensitivity, &R::AltCh1SlopeHoldoff},
    {2, &R::AltCh2TrigType, &R::AltCh2EdgeSlope, &R::AltCh2EdgeCoupling, &R::AltCh2EdgeLevel,
     &R::AltCh2EdgeSensitivity, &R::AltCh2EdgeHoldoff, &R::AltCh2PulseMode, &R::AltCh2PulseWidth,
     &R::AltCh2PulseCoupling, &R::AltCh2PulseLevel, &R::AltCh2PulseSensitivity, &R::AltCh2PulseHoldoff,
     &R::AltCh2VideoPolarity, &R::AltCh2VideoSync, &R::AltCh2VideoLine, &R::AltCh2VideoStandard,
     &R::AltCh2VideoLevel, &R::AltCh2VideoSensitivity, &R::AltCh2VideoHoldoff, &R::AltCh2SlopeMode,
     &R::AltCh2SlopeTime, &R::AltCh2SlopeCoupling, &R::AltCh2SlopeLevelA, &R::AltCh2SlopeLevelB,
     &R::AltCh2SlopeSensitivity, &R::AltCh2SlopeHoldoff},
};

// The field of an item under the channel's trig type, with the type's command word.
struct ByType {
  StateWord type;
  const char* keyword;
  // A pointer to a member that is itself a pointer to a settings member. c.*(t->field) first picks
  // the channel's own field pointer: with edgeCoupling and channel 2 it yields
  // &R::AltCh2EdgeCoupling. One table thus serves both channels.
  Field AltChannel::*field;
};
using TypeChoices = std::vector<ByType>;

// The counterpart of Pick for one channel: it goes by that channel's trig type, so the two
// channels can give different entries at the same time. Null means the type has no such item.
const ByType* PickType(const AltChannel& c, const TypeChoices& choices) {
  for (const ByType& t : choices)
    if (ControllerSettings().*(c.type) == Word(t.type)) return &t;
  return nullptr;
}

const TypeChoices kAltCoupling = {{EdgeWord, "EDGE", &AltChannel::edgeCoupling},
                                  {PulseWord, "PULSE", &AltChannel::pulseCoupling},
                                  {SlopeWord, "SLOPE", &AltChannel::slopeCoupling}};
// Slope is absent here too, as its levels A and B have rows of their own.
const TypeChoices kAltLevel = {{EdgeWord, "EDGE", &AltChannel::edgeLevel},
                               {PulseWord, "PULSE", &AltChannel::pulseLevel},
                               {VideoWord, "VIDEO", &AltChannel::videoLevel}};
const TypeChoices kAltSensitivity = {{EdgeWord, "EDGE", &AltChannel::edgeSens},
                                     {PulseWord, "PULSE", &AltChannel::pulseSens},
                                     {VideoWord, "VIDEO", &AltChannel::videoSens},
                                     {SlopeWord, "SLOPE", &AltChannel::slopeSens}};
// Unlike the main trigger, every trig type of a channel has its own holdoff field.
const TypeChoices kAltHoldoff = {{EdgeWord, "EDGE", &AltChannel::edgeHoldoff},
                                 {PulseWord, "PULSE", &AltChannel::pulseHoldoff},
                                 {VideoWord, "VIDEO", &AltChannel::videoHoldoff},
                                 {SlopeWord, "SLOPE", &AltChannel::slopeHoldoff}};

// Gives for example ":TRIGGER:ALTERNATION:EDGE:COUPLING", without a trailing space. No channel
// appears in it, so the command acts on whichever channel was selected last; callers must send
// SendAlternationPrefix first.
QString AltHeader(const char* type, const char* what) {
  return QStringLiteral(":TRIGGER:ALTERNATION:") + QLatin1String(type) + u':' + QLatin1String(what);
}

void ApplyTrigType(const AltChannel& c, const CtrlApplyInput& in) {
  StoreAndShow(c.type, c.Node(5), kTrigTypeCaption, in.text);
  // The read-back may already have selected this channel, which channelSelected tells; the prefix
  // is then not sent a second time.
  const ReadBackResult r = GetTriggerAltTrigType(static_cast<std::uint8_t>(c.n));
  // The type command names no channel: it must follow this channel's selection.
  if (!r.channelSelected) SendAlternationPrefix(c.n, 0);
  SendCommand(QStringLiteral(":TRIGGER:ALTERNATION:TYPE ") + TriggerModeKeyword(in.text));
  // The items below a channel depend on its trig type, so the tree is rebuilt and the edited row
  // selected again.
  RebuildCtrlTreeSelecting(c.Node(5));
}

// A list item picked by the channel's type: field, node, the channel, the command.
void ApplyAltShared(const AltChannel& c, const TypeChoices& choices, int item, int caption, const char* what,
                    Keyword keyword, const CtrlApplyInput& in) {
  const ByType* t = PickType(c, choices);
  if (!t) return;
  StoreAndShow(c.*(t->field), c.Node(item), caption, in.text);
  // The pause follows the selection, so that the instrument has switched channels before the item
  // command arrives.
  SendAlternationPrefix(c.n, kAltListPauseMs);
  SendCommand(AltHeader(t->keyword, what) + u' ' + keyword(in.text));
}

void ApplyAltLevel(const AltChannel& c, Field field, int item, int caption, const QString& header,
                   const CtrlApplyInput& in) {
  // The channel is selected before the level is worked out, so the selection has gone out even
  // when the level is then refused.
  SendAlternationPrefix(c.n, kAltListPauseMs);
  InstrumentReadBack read(false);
  // The channel's scale is asked for on the way. If that fails, neither the field nor the node
  // changes.
  const std::optional<QString> volts = LevelVolts(read, in.text, c.Source(), c.Name(caption));
  if (!volts) return;
  StoreAndShow(field, c.Node(item), caption, in.text);
  SendCommand(header + u' ' + *volts);
}

void ApplyAltTime(const AltChannel& c, Field field, int item, int caption, const QString& header,
                  const CtrlApplyInput& in) {
  // The selection covers both the command and the query ApplyTime sends, as neither names a
  // channel. The same 50 ms are waited twice: after the selection and before the read-back.
  SendAlternationPrefix(c.n, kAltNumberPauseMs);
  ApplyTime(field, c.Node(item), caption, header, in.number, kAltNumberPauseMs, c.Name(caption));
}

// A list item of one trig type: field, node, the channel, the command.
struct AltList {
  int caption;
  // The item number within the channel's group: 7 becomes CtrlNodeId(19, 7) for channel 1 and
  // CtrlNodeId(20, 7) for channel 2.
  int item;
  Field AltChannel::*field;
  const char* header;
  Keyword keyword;
};
// These items keep separate numbers for each trig type, where the main trigger's lists reuse item
// 4 for several methods.
const AltList kAltLists[] = {
    {kPulseModeCaption, 7, &AltChannel::pulseMode, ":TRIGGER:ALTERNATION:PULSE:MODE ", PulseConditionKeyword},
    {kSlopeModeCaption, 9, &AltChannel::slopeMode, ":TRIGGER:ALTERNATION:SLOPE:MODE ", SlopeConditionKeyword},
    {kPolarityCaption, 12, &AltChannel::videoPolarity, ":TRIGGER:ALTERNATION:VIDEO:POLARITY ", PolarityKeyword},
    {kSyncCaption, 13, &AltChannel::videoSync, ":TRIGGER:ALTERNATION:VIDEO:MODE ", SyncCommandWord},
    {kLineCaption, 14, &AltChannel::videoLine, ":TRIGGER:ALTERNATION:VIDEO:LINE ", Same},
    {kSlopeCaption, 6, &AltChannel::edgeSlope, ":TRIGGER:ALTERNATION:EDGE:SLOPE ", EdgeSlopeKeyword},
};

void ApplyAltList(const AltChannel& c, const AltList& l, const CtrlApplyInput& in) {
  StoreAndShow(c.*(l.field), c.Node(l.item), l.caption, in.text);
  SendAlternationPrefix(c.n, kAltListPauseMs);
  SendCommand(QLatin1String(l.header) + l.keyword(in.text));
}

void ApplyAltStandard(const AltChannel& c, const CtrlApplyInput& in) {
  StoreAndShow(c.videoStandard, c.Node(15), kStandardCaption, in.text);
  // One selection serves the standard command and the line query after it; another channel
  // selected in between would put the wrong line into this channel's field.
  SendAlternationPrefix(c.n, kAltListPauseMs);
  SendCommand(QStringLiteral(":TRIGGER:ALTERNATION:VIDEO:STANDARD ") + VideoStandardKeyword(in.text));
  LinkPause(kStandardSettleMs);
  InstrumentReadBack read;
  read.Read(QStringLiteral(":TRIGGER:ALTERNATION:VIDEO:LINE?"), ReceivedRule(IsIntegerReply), c.videoLine,
            c.Name(kLineCaption));
  if (read.Commit()) Show(c.Node(14), kLineCaption, ControllerSettings().*(c.videoLine));
}

void ApplyAltHoldoff(const AltChannel& c, const CtrlApplyInput& in) {
  const ByType* t = PickType(c, kAltHoldoff);
  if (!t) return;
  // Only the field and the command word vary with the type; the row is item 21 for all of them.
  ApplyAltTime(c, c.*(t->field), 21, kHoldoffCaption, AltHeader(t->keyword, "HOLDOFF"), in);
}

// ---- Pattern codes ---------------------------------------------------------------------------

void ApplyCode(int k, const CtrlApplyInput& in) {
  R& s = ControllerSettings();
  // Pattern and duration keep separate codes but share the same rows, so the current method
  // decides which array is edited; anything other than pattern goes to the duration codes.
  std::array<QString, 18>& codes = MethodIs(PatternWord) ? s.PatternCode : s.DurationCode;
  // Bits run backwards through the array: D15 (k = 15) is slot 1 and D0 (k = 0) is slot 16. Slots
  // 0 and 17 are not touched here.
  codes[static_cast<size_t>(16 - k)] = PatternCodeCaption(in.text);
  // The nodes run the same way: D15 is item 5 with the label ChannelD15Label, and D0 is item 20
  // with the label 15 places further on.
  Show(CtrlNodeId(21, 20 - k), ChannelD15Label + 15 - k, codes[static_cast<size_t>(16 - k)]);
  // Called after the new code is stored. It returns the texts of nodes to rewrite, and an id with
  // no item in the current tree is skipped.
  for (const PatternNodeText& node : SendPatternTrigger(k))
    if (QTreeWidgetItem* item = CtrlTreeNode(node.node)) item->setText(0, node.text);
}

using Apply = std::function<void(const CtrlApplyInput&)>;

// List rows deliver the chosen text in `in.text`; those added with AddNumber are read through
// `in.number`. The kind must fit what the apply function uses.
void Add(std::vector<CtrlApplyRow>& rows, CtrlKey key, Apply apply) {
  rows.push_back({std::move(key), CtrlApplyKind::List, kGeneralNumberLimit, std::move(apply)});
}
void AddNumber(std::vector<CtrlApplyRow>& rows, CtrlKey key, Apply apply) {
  rows.push_back({std::move(key), CtrlApplyKind::Number, kGeneralNumberLimit, std::move(apply)});
}

}  // namespace

// Main rows are keyed by two captions and channel rows by three, so a caption such as Level can
// appear in both without a clash. Rows are made once for all methods and types, and the choice
// among them is left to the moment of the edit.
std::vector<CtrlApplyRow> TriggerApplyRows() {
  std::vector<CtrlApplyRow> rows;
  const int t = kTriggerCaption;
  Add(rows, {t, kMethodCaption}, ApplyMethod);
  Add(rows, {t, kSourceCaption}, ApplySource);
  Add(rows, {t, kModeCaption}, [](const CtrlApplyInput& in) {
    ApplyShared(kModeChoices, kModeCaption, "SWEEP", TriggerSweepKeyword, in);
  });
  Add(rows, {t, kCouplingCaption}, [](const CtrlApplyInput& in) {
    ApplyShared(kCouplingChoices, kCouplingCaption, "COUPLING", CouplingKeyword, in);
  });
  Add(rows, {t, kLevelCaption}, ApplyLevel);
  Add(rows, {t, kSensitivityCaption}, [](const CtrlApplyInput& in) {
    ApplyShared(kSensitivityChoices, kSensitivityCaption, "SENSITIVITY", Same, in);
  });
  AddNumber(rows, {t, kHoldoffCaption}, ApplyHoldoff);
  // Capturing by reference is sound because `m` is an element of a namespace-scope table, which
  // outlives the returned rows.
  for (const MethodList& m : kMethodLists)
    Add(rows, {t, m.caption}, [&m](const CtrlApplyInput& in) { ApplyMethodList(m, in); });
  Add(rows, {t, kStandardCaption}, ApplyVideoStandard);
  for (const MethodTime& m : kMethodTimes)
    AddNumber(rows, {t, m.caption}, [&m](const CtrlApplyInput& in) {
      ApplyTime(m.field, m.node, m.caption, QLatin1String(m.header), in.number, m.pauseMs,
                Name({kTriggerCaption, m.caption}));
    });
  Add(rows, {t, kLevelACaption}, [](const CtrlApplyInput& in) {
    ApplySlopeLevel(&R::SlopeLevelA, CtrlNodeId(6, 9), kLevelACaption, ":TRIGGER:SLOPE:LEVELA ", in);
  });
  Add(rows, {t, kLevelBCaption}, [](const CtrlApplyInput& in) {
    ApplySlopeLevel(&R::SlopeLevelB, CtrlNodeId(6, 10), kLevelBCaption, ":TRIGGER:SLOPE:LEVELB ", in);
  });

  // `c` refers to an element of kAlt, not to a loop copy, so the lambdas below may hold it by
  // reference.
  for (const AltChannel& c : kAlt) {
    const int ch = kCh1Caption + c.n - 1;
    Add(rows, {t, ch, kTrigTypeCaption}, [&c](const CtrlApplyInput& in) { ApplyTrigType(c, in); });
    Add(rows, {t, ch, kCouplingCaption}, [&c](const CtrlApplyInput& in) {
      ApplyAltShared(c, kAltCoupling, 16, kCouplingCaption, "COUPLING", CouplingKeyword, in);
    });
    Add(rows, {t, ch, kLevelCaption}, [&c](const CtrlApplyInput& in) {
      // The type is looked up when the row is applied, as it can change after the rows were made.
      // With no match, not even the channel selection is sent.
      if (const ByType* type = PickType(c, kAltLevel))
        ApplyAltLevel(c, c.*(type->field), 17, kLevelCaption, AltHeader(type->keyword, "LEVEL"), in);
    });
    Add(rows, {t, ch, kSensitivityCaption}, [&c](const CtrlApplyInput& in) {
      ApplyAltShared(c, kAltSensitivity, 20, kSensitivityCaption, "SENSITIVITY", Same, in);
    });
    AddNumber(rows, {t, ch, kHoldoffCaption}, [&c](const CtrlApplyInput& in) { ApplyAltHoldoff(c, in); });
    for (const AltList& l : kAltLists)
      Add(rows, {t, ch, l.caption}, [&c, &l](const CtrlApplyInput& in) { ApplyAltList(c, l, in); });
    Add(rows, {t, ch, kStandardCaption}, [&c](const CtrlApplyInput& in) { ApplyAltStandard(c, in); });
    // The main trigger's word for this item is WIDTH, but under the alternation trigger it is
    // TIME, so the header cannot be derived from kMethodTimes.
    AddNumber(rows, {t, ch, kPulseWidthCaption}, [&c](const CtrlApplyInput& in) {
      ApplyAltTime(c, c.pulseWidth, 8, kPulseWidthCaption, QStringLiteral(":TRIGGER:ALTERNATION:PULSE:TIME"), in);
    });
    AddNumber(rows, {t, ch, kSlopeTimeCaption}, [&c](const CtrlApplyInput& in) {
      ApplyAltTime(c, c.slopeTime, 10, kSlopeTimeCaption, QStringLiteral(":TRIGGER:ALTERNATION:SLOPE:TIME"), in);
    });
    Add(rows, {t, ch, kLevelACaption}, [&c](const CtrlApplyInput& in) {
      ApplyAltLevel(c, c.slopeLevelA, 18, kLevelACaption, QStringLiteral(":TRIGGER:ALTERNATION:SLOPE:LEVELA"), in);
    });
    Add(rows, {t, ch, kLevelBCaption}, [&c](const CtrlApplyInput& in) {
      ApplyAltLevel(c, c.slopeLevelB, 19, kLevelBCaption, QStringLiteral(":TRIGGER:ALTERNATION:SLOPE:LEVELB"), in);
    });
  }

  // `k` is captured by value, since the loop variable is gone by the time a row is applied. The
  // key's last part is the label ApplyCode shows, counted from D15 down to D0.
  for (int k = 15; k >= 0; --k)
    Add(rows, {t, kCodeCaption, ChannelD15Label + 15 - k}, [k](const CtrlApplyInput& in) { ApplyCode(k, in); });
  return rows;
}

}  // namespace tv
