/*
 * Runs table-driven query chains against the instrument and moves their replies into the settings
 * record in one assignment. Static tables list, for each trigger kind, the query, the reply rule
 * and the target field; RunStep feeds each row to a ReadBackChain, which owns a copy of the
 * record, the stop state and the current level divisor. The divisor is shared state: the source or
 * channel has to be settled before a level row runs. The Read... functions work on any
 * ReadBackLink and return a result, while the Get... functions and InstrumentReadBack bind them to
 * the real link and tell the user when a chain stopped.
 */
#include "controller/TriggerReadBack.h"

#include <cmath>
#include <initializer_list>
#include <vector>

#include "controller/CtrlEditorValues.h"
#include "controller/CtrlState.h"
#include "controller/CtrlTree.h"
#include "controller/SettingReplies.h"
#include "controller/TriggerLevel.h"
#include "core/UiService.h"
#include "link/VQ4400Cmd.h"
#include "text/NormValue.h"
#include "text/OwnMessages.h"
#include "text/StringFunc.h"
#include "text/StringRES.h"

namespace tv {
namespace {

using R = ControllerSettingsRecord;
using Field = QString R::*;
using Label = QString (*)(const QString&);

// TreeLabels entries that name the settings in a message.
enum Caption : int {
  // These values index TreeLabels directly, so they must follow its order. kDelay also supplies
  // the tree node's label in GetTimeBaseParameter, not just message text.
  kCh1 = 6, kCh2 = 7, kVoltDiv = 8, kOffset = 9, kCoupling = 10, kLa = 14, kThreshold = 17, kTimeBase = 18,
  kDelay = 20, kHoldoff = 21, kTrigger = 24, kSource = 26, kSlope = 27, kMode = 28, kPolarity = 29, kSync = 30,
  kLineNumber = 31, kVideoStandard = 32, kPulseMode = 33, kPulseWidth = 34, kSlopeMode = 35, kSlopeTime = 36,
  kLevel = 66, kLevelA = 67, kLevelB = 68, kSensitivity = 69,
};

constexpr int kDelayNode = CtrlNodeId(5, 16);  // Time Base / Delay



// Methods and trig types are held as display words, so the match is against the StateWords of the
// loaded language. A text that equals none of the table words selects no table, and the callers
// then skip the method's steps.
bool IsMethod(const QString& text, StateWord w) { return text == Strings().StateWords[w]; }

enum class Kind {
  Word,         // a display word of `label` from one of `replies`
  Time,         // NormTime3 of a number
  Received,     // the reply as it came, when `fits`
  Level,        // volts as divisions of the source's scale
  Sensitivity,  // "#0.00div" of a number
};

// Which members count depends on `kind`: Word needs both `label` and `replies`, Received needs
// `fits`, and the other kinds leave all three null. RuleOf dereferences `replies` without a test,
// so a Word row must go through WordStep.
struct Step {
  const char* query;  // after the chain's prefix
  Kind kind;
  Field field[2];     // main trigger: [0] only; alternation: CH1, CH2
  int caption;
  Label label = nullptr;
  const ReplyWords* replies = nullptr;
  bool (*fits)(const QString&) = nullptr;
};

// Only the address of `replies` is stored, and the rows live in static tables, so the map passed
// in must last as long as the program; a temporary would leave a dangling pointer.
Step WordStep(const char* q, Field f1, Field f2, int caption, Label label, const ReplyWords& replies) {
  return {q, Kind::Word, {f1, f2}, caption, label, &replies, nullptr};
}
Step TimeStep(const char* q, Field f1, Field f2, int caption) { return {q, Kind::Time, {f1, f2}, caption}; }
Step LevelStep(const char* q, Field f1, Field f2, int caption) { return {q, Kind::Level, {f1, f2}, caption}; }
Step SensStep(const char* q, Field f1, Field f2) { return {q, Kind::Sensitivity, {f1, f2}, kSensitivity}; }
Step ReceivedStep(const char* q, Field f1, Field f2, int caption, bool (*fits)(const QString&)) {
  return {q, Kind::Received, {f1, f2}, caption, nullptr, nullptr, fits};
}

// One trigger method's table: its source, then its settings in the instrument's order.
struct MethodTable {
  StateWord word;
  const char* sourceQuery;
  Field sourceField;
  bool acLine;          // the AC-line source is offered (its level is not read)
  bool logicThreshold;  // a logic-channel source reads the threshold in place of the level
  // Level rows may stand anywhere in the list, because ReadSource has set the divisor before the
  // first step runs.
  std::vector<Step> steps;
};

// Built on the first call and shared by reference afterwards. The second field of each row is
// null, since the main trigger has one set of settings, so these rows may only be run with slot 0.
const std::vector<MethodTable>& MethodTables() {
  static const std::vector<MethodTable> tables = {
      {EdgeWord, ":TRIGGER:EDGE:SOURCE?", &R::EdgeSource, true, true,
       {WordStep(":TRIGGER:EDGE:SLOPE?", &R::EdgeSlope, nullptr, kSlope, EdgeSlopeLabel, kSlopeReplies),
        WordStep(":TRIGGER:EDGE:SWEEP?", &R::EdgeSweep, nullptr, kMode, TriggerSweepLabel, kSweepReplies),
        WordStep(":TRIGGER:EDGE:COUPLING?", &R::EdgeCoupling, nullptr, kCoupling, CouplingLabel, kCouplingReplies),
        LevelStep(":TRIGGER:EDGE:LEVEL?", &R::EdgeLevel, nullptr, kLevel),
        SensStep(":TRIGGER:EDGE:SENSITIVITY?", &R::EdgeSensitivity, nullptr)}},
      {PulseWord, ":TRIGGER:PULSE:SOURCE?", &R::PulseSource, false, true,
       {WordStep(":TRIGGER:PULSE:MODE?", &R::PulseMode, nullptr, kPulseMode, PulseConditionLabel, kConditionReplies),
        TimeStep(":TRIGGER:PULSE:WIDTH?", &R::PulseWidth, nullptr, kPulseWidth),
        WordStep(":TRIGGER:PULSE:SWEEP?", &R::PulseSweep, nullptr, kMode, TriggerSweepLabel, kSweepReplies),
        WordStep(":TRIGGER:PULSE:COUPLING?", &R::PulseCoupling, nullptr, kCoupling, CouplingLabel, kCouplingReplies),
        LevelStep(":TRIGGER:PULSE:LEVEL?", &R::PulseLevel, nullptr, kLevel),
        SensStep(":TRIGGER:PULSE:SENSITIVITY?", &R::PulseSensitivity, nullptr)}},
      {VideoWord, ":TRIGGER:VIDEO:SOURCE?", &R::VideoSource, false, false,
       {WordStep(":TRIGGER:VIDEO:POLARITY?", &R::VideoPolarity, nullptr, kPolarity, PolarityLabel, kPolarityReplies),
        WordStep(":TRIGGER:VIDEO:MODE?", &R::VideoSync, nullptr, kSync, VideoSyncLabel, kSyncReplies),
        ReceivedStep(":TRIGGER:VIDEO:LINE?", &R::VideoLine, nullptr, kLineNumber, IsIntegerReply),
        ReceivedStep(":TRIGGER:VIDEO:STANDARD?", &R::VideoStandard, nullptr, kVideoStandard, IsStandardReply),
        LevelStep(":TRIGGER:VIDEO:LEVEL?", &R::VideoLevel, nullptr, kLevel),
        SensStep(":TRIGGER:VIDEO:SENSITIVITY?", &R::VideoSensitivity, nullptr)}},
      {SlopeWord, ":TRIGGER:SLOPE:SOURCE?", &R::SlopeSource, false, false,
       {WordStep(":TRIGGER:SLOPE:COUPLING?", &R::SlopeCoupling, nullptr, kCoupling, CouplingLabel, kCouplingReplies),
        WordStep(":TRIGGER:SLOPE:SWEEP?", &R::SlopeSweep, nullptr, kMode, TriggerSweepLabel, kSweepReplies),
        WordStep(":TRIGGER:SLOPE:MODE?", &R::SlopeMode, nullptr, kSlopeMode, SlopeConditionLabel, kConditionReplies),
        TimeStep(":TRIGGER:SLOPE:TIME?", &R::SlopeTime, nullptr, kSlopeTime),
        LevelStep(":TRIGGER:SLOPE:LEVELA?", &R::SlopeLevelA, nullptr, kLevelA),
        LevelStep(":TRIGGER:SLOPE:LEVELB?", &R::SlopeLevelB, nullptr, kLevelB),
        SensStep(":TRIGGER:SLOPE:SENSITIVITY?", &R::SlopeSensitivity, nullptr)}},
  };
  return tables;
}

// One alternation trig type's table; every query follows ":TRIGGER:ALTERNATION:".
struct AltTable {
  StateWord word;
  std::vector<Step> steps;
};

// Both field slots are filled here: 0 for CH1, 1 for CH2. The tables have no source row because
// the selected channel is itself the source, and each type carries its own holdoff, where the main
// trigger reads a single one after its table.
const std::vector<AltTable>& AltTables() {
  static const std::vector<AltTable> tables = {
      {EdgeWord,
       {WordStep("EDGE:SLOPE?", &R::AltCh1EdgeSlope, &R::AltCh2EdgeSlope, kSlope, EdgeSlopeLabel, kSlopeReplies),
        WordStep("EDGE:COUPLING?", &R::AltCh1EdgeCoupling, &R::AltCh2EdgeCoupling, kCoupling, CouplingLabel,
                 kCouplingReplies),
        LevelStep("EDGE:LEVEL?", &R::AltCh1EdgeLevel, &R::AltCh2EdgeLevel, kLevel),
        TimeStep("EDGE:HOLDOFF?", &R::AltCh1EdgeHoldoff, &R::AltCh2EdgeHoldoff, kHoldoff),
        SensStep("EDGE:SENSITIVITY?", &R::AltCh1EdgeSensitivity, &R::AltCh2EdgeSensitivity)}},
      {PulseWord,
       {WordStep("PULSE:MODE?", &R::AltCh1PulseMode, &R::AltCh2PulseMode, kPulseMode, PulseConditionLabel,
                 kConditionReplies),
        TimeStep("PULSE:TIME?", &R::AltCh1PulseWidth, &R::AltCh2PulseWidth, kPulseWidth),
        WordStep("PULSE:COUPLING?", &R::AltCh1PulseCoupling, &R::AltCh2PulseCoupling, kCoupling, CouplingLabel,
                 kCouplingReplies),
        LevelStep("PULSE:LEVEL?", &R::AltCh1PulseLevel, &R::AltCh2PulseLevel, kLevel),
        TimeStep("PULSE:HOLDOFF?", &R::AltCh1PulseHoldoff, &R::AltCh2PulseHoldoff, kHoldoff),
        SensStep("PULSE:SENSITIVITY?", &R::AltCh1PulseSensitivity, &R::AltCh2PulseSensitivity)}},
      {VideoWord,
       {WordStep("VIDEO:POLARITY?", &R::AltCh1VideoPolarity, &R::AltCh2VideoPolarity, kPolarity, PolarityLabel,
                 kPolarityReplies),
        WordStep("VIDEO:MODE?", &R::AltCh1VideoSync, &R::AltCh2VideoSync, kSync, VideoSyncLabel, kSyncReplies),
        ReceivedStep("VIDEO:LINE?", &R::AltCh1VideoLine, &R::AltCh2VideoLine, kLineNumber, IsIntegerReply),
        ReceivedStep("VIDEO:STANDARD?", &R::AltCh1VideoStandard, &R::AltCh2VideoStandard, kVideoStandard,
                     IsStandardReply),
        LevelStep("VIDEO:LEVEL?", &R::AltCh1VideoLevel, &R::AltCh2VideoLevel, kLevel),
        SensStep("VIDEO:SENSITIVITY?", &R::AltCh1VideoSensitivity, &R::AltCh2VideoSensitivity),
        TimeStep("VIDEO:HOLDOFF?", &R::AltCh1VideoHoldoff, &R::AltCh2VideoHoldoff, kHoldoff)}},
      {SlopeWord,
       {WordStep("SLOPE:COUPLING?", &R::AltCh1SlopeCoupling, &R::AltCh2SlopeCoupling, kCoupling, CouplingLabel,
                 kCouplingReplies),
        WordStep("SLOPE:MODE?", &R::AltCh1SlopeMode, &R::AltCh2SlopeMode, kSlopeMode, SlopeConditionLabel,
                 kConditionReplies),
        TimeStep("SLOPE:TIME?", &R::AltCh1SlopeTime, &R::AltCh2SlopeTime, kSlopeTime),
        LevelStep("SLOPE:LEVELA?", &R::AltCh1SlopeLevelA, &R::AltCh2SlopeLevelA, kLevelA),
        LevelStep("SLOPE:LEVELB?", &R::AltCh1SlopeLevelB, &R::AltCh2SlopeLevelB, kLevelB),
        SensStep("SLOPE:SENSITIVITY?", &R::AltCh1SlopeSensitivity, &R::AltCh2SlopeSensitivity),
        TimeStep("SLOPE:HOLDOFF?", &R::AltCh1SlopeHoldoff, &R::AltCh2SlopeHoldoff, kHoldoff)}},
  };
  return tables;
}

// Turns a table row into the rule its reply is read by. Level has no rule here, because its scale
// and offset are known only while the chain runs; RunStep sends such rows to ReadLevel instead, so
// the empty rule is never used for them.
ReplyRule RuleOf(const Step& s) {
  switch (s.kind) {
    case Kind::Word: return WordRule(*s.replies, s.label);
    case Kind::Time: return NumberRule(NormTime3);
    case Kind::Received: return ReceivedRule(s.fits);
    case Kind::Sensitivity: return SensitivityRule();
    case Kind::Level: break;  // the chain's divisor
  }
  return {};
}

// Runs also once the chain has stopped: each step names the setting it would have written.
void RunStep(ReadBackChain& c, const Step& s, const QString& prefix, int slot, const ReadBackSetting& setting) {
  // The main-trigger rows hold whole queries and come with an empty prefix; an alternation row
  // such as "EDGE:SLOPE?" becomes ":TRIGGER:ALTERNATION:EDGE:SLOPE?".
  const QString query = prefix + QLatin1String(s.query);
  if (s.kind == Kind::Level) c.ReadLevel(query, s.field[slot], setting);
  else c.Read(query, RuleOf(s), s.field[slot], setting);
}

// The method's source, and what its levels are divided by.
void ReadSource(ReadBackChain& c, const MethodTable& t, bool& skipLevel, bool& threshold) {
  // The stored field gets the rule's text, while the branches below compare the reply, which keeps
  // them independent of the display wording.
  const auto r = c.Read(QString::fromLatin1(t.sourceQuery), SourceRule(t.acLine), t.sourceField,
                        ReadBackSetting({kTrigger, kSource}));
  // With no source known both flags stay false. The chain has stopped by then, so the caller's
  // remaining steps send nothing and just add their names to the kept list.
  if (!r) return;
  const QString& source = r->reply;
  // A channel source costs two more queries at this point, ahead of every level. EXT needs none: a
  // 0.5 V level is 0.5 / 0.2 = 2.5 divisions. A source that reaches the last branch clears the
  // divisor, so the next level row stops the chain.
  if (source == u"CH1" || source == u"CH2") c.AskDivisor(source == u"CH1" ? 1 : 2);
  else if (source == u"EXT") c.SetDivisor(0.2, 0);
  else if (source == u"EXT5") c.SetDivisor(1, 0);
  else if (source == u"ACLINE") skipLevel = true;
  else if (t.logicThreshold) threshold = true;  // a logic channel
  else c.NoDivisor();
}

// Reads one channel's settings for the trig type it has now. The type comes from the stored
// settings and is not asked for, so it must be up to date before the call.
void ReadAltChannel(ReadBackChain& c, const ControllerSettingsRecord& settings, int n) {
  // Asked anew for each channel: when both run on one chain, CH2's levels would otherwise be
  // divided by CH1's scale.
  c.AskDivisor(n);
  const QString select = n == 1 ? QStringLiteral(":TRIGGER:ALTERNATION:SOURCE CHANNEL1")
                                : QStringLiteral(":TRIGGER:ALTERNATION:SOURCE CHANNEL2");
  // The queries below do not name a channel, so this command decides whose values they return; it
  // has to go out before the first of them. Send returns false on a chain that has already
  // stopped.
  c.result().channelSelected = c.Send(select, ReadBackSetting({kTrigger, n == 1 ? kCh1 : kCh2}));
  const QString& type = n == 1 ? settings.AltCh1TrigType : settings.AltCh2TrigType;
  const QString prefix = QStringLiteral(":TRIGGER:ALTERNATION:");
  for (const AltTable& t : AltTables()) {
    if (!IsMethod(type, t.word)) continue;
    // Slot n - 1 picks the field of the same channel that was just selected, so the replies and
    // the fields they land in stay paired.
    for (const Step& s : t.steps)
      RunStep(c, s, prefix, n - 1, ReadBackSetting({kTrigger, n == 1 ? kCh1 : kCh2, s.caption}));
    break;
  }
}

}  // namespace

// Captions keep their given order, outermost first. The array holds three, and further ones are
// dropped instead of written past its end.
ReadBackSetting::ReadBackSetting(std::initializer_list<int> captions) {
  for (int c : captions)
    if (count_ < static_cast<int>(captions_.size())) captions_[static_cast<size_t>(count_++)] = c;
}

QString ReadBackSetting::Name() const {
  QStringList parts;
  for (int i = 0; i < count_; ++i) {
    const int caption = captions_[static_cast<size_t>(i)];
    // A caption outside the label table is left out of the name, which keeps the index below in
    // range.
    if (caption >= 0 && caption < kTreeLabelCount) parts.append(Strings().TreeLabels[static_cast<size_t>(caption)]);
  }
  return parts.join(u' ');
}

// The copy starts as the full record, so fields the chain does not touch come back unchanged on
// commit. For the same reason, a change made to the live settings while the chain runs is
// overwritten by that commit.
ReadBackChain::ReadBackChain(ReadBackLink& link, const ControllerSettingsRecord& settings, bool afterSend)
    : link_(link), next_(settings) {
  result_.afterSend = afterSend;
}

void ReadBackChain::Stop(const ReadBackSetting& setting) {
  // Later failures are ignored, so the message names the setting that caused the stop and not one
  // that merely followed it.
  if (!result_.ok) return;
  result_.ok = false;
  result_.setting = setting.Name();
}

// Called as the chain goes, so the list is filled on a chain that ends well too. Settings are
// compared by name: one that is read twice, or two that share a name, appear once.
void ReadBackChain::Keep(const ReadBackSetting& setting) {
  const QString name = setting.Name();
  if (!result_.kept.contains(name)) result_.kept.append(name);
}

std::optional<SettingReply> ReadBackChain::Ask(const QString& query, const ReplyRule& rule,
                                               const ReadBackSetting& setting, SettingField field) {
  // Returning before the query is what limits a dead link to a single time-out: after a stop
  // nothing more is sent.
  if (!result_.ok) return std::nullopt;
  const SettingReply r = ReadSettingReply(link_.Query(query), rule, field);
  if (!r.ok()) {
    Stop(setting);
    return std::nullopt;
  }
  return r;
}

std::optional<SettingReply> ReadBackChain::Read(const QString& query, const ReplyRule& rule, SettingField field,
                                                const ReadBackSetting& setting) {
  // Comes before the query so that the setting is listed even when its own reply is the one that
  // stops the chain, or when the chain stopped earlier.
  Keep(setting);
  const auto r = Ask(query, rule, setting, field);
  if (r) next_.*field = r->text;
  return r;
}

bool ReadBackChain::Send(const QString& command, const ReadBackSetting& setting) {
  if (!result_.ok) return false;
  if (!link_.Send(command)) {
    Stop(setting);
    return false;
  }
  return true;
}

// Uses Ask and not Read: the two values serve a conversion only, so the stored channel settings
// stay as they are and do not appear in the kept list. The replies are returned as text because
// LevelCommandVolts passes them on as text; AskDivisor makes numbers of them.
std::optional<std::pair<QString, QString>> ReadBackChain::AskScaleOffset(int channel) {
  const bool one = channel == 1;
  const int ch = one ? kCh1 : kCh2;
  const auto scale = Ask(one ? QStringLiteral(":CHANNEL1:SCALE?") : QStringLiteral(":CHANNEL2:SCALE?"), ScaleRule(),
                         ReadBackSetting({ch, kVoltDiv}));
  if (!scale) return std::nullopt;
  const auto offset = Ask(one ? QStringLiteral(":CHANNEL1:OFFSET?") : QStringLiteral(":CHANNEL2:OFFSET?"),
                          NumberRule(NormVolt), ReadBackSetting({ch, kOffset}));
  if (!offset) return std::nullopt;
  return std::make_pair(scale->reply, offset->reply);
}

void ReadBackChain::AskDivisor(int channel) {
  // When the pair is missing the old divisor stays in place, but the chain has stopped, so no
  // later level can be converted with it.
  if (const auto so = AskScaleOffset(channel)) SetDivisor(LeadingNumber(so->first), LeadingNumber(so->second));
}

void ReadBackChain::SetDivisor(double scale, double offset) {
  scale_ = scale;
  offset_ = offset;
}

std::optional<SettingReply> ReadBackChain::ReadLevel(const QString& query, SettingField field,
                                                     const ReadBackSetting& setting) {
  // Named ahead of both early returns, so a level without a divisor is listed as well. Read names
  // it a second time, which Keep ignores.
  Keep(setting);
  if (!result_.ok) return std::nullopt;
  if (!scale_) {  // the source has no scale to divide by
    Stop(setting);
    return std::nullopt;
  }
  // The divisor is taken at the moment of the call; a SetDivisor made later affects only the
  // levels after it.
  return Read(query, LevelRule(*scale_, offset_), field, setting);
}

ReadBackResult ReadBackChain::CommitTo(ControllerSettingsRecord& settings) {
  // The single place where the live record is written. Until then a stopped chain has changed
  // nothing in it, however many replies it had already taken in.
  if (result_.ok) settings = next_;
  return result_;
}

ReadBackResult ReadTriggerMethod(ReadBackLink& link, R& settings) {
  ReadBackChain c(link, settings);
  // A reference into the live record stays valid throughout the loop, because the chain writes to
  // its own copy until CommitTo.
  const QString& method = settings.TriggerMethod;
  for (const MethodTable& t : MethodTables()) {
    if (!IsMethod(method, t.word)) continue;
    bool skipLevel = false, threshold = false;
    ReadSource(c, t, skipLevel, threshold);
    for (const Step& s : t.steps) {
      // With the AC line as source the level is not asked for, so the field keeps the text it had.
      if (s.kind == Kind::Level && skipLevel) continue;
      // A logic source has no volts per division, so the threshold query takes the level's place
      // and its reply goes into LaThreshold, leaving the method's level field alone.
      if (s.kind == Kind::Level && threshold) {
        c.Read(QStringLiteral(":LA:THRESHOLD?"), ThresholdRule(), &R::LaThreshold, ReadBackSetting({kLa, kThreshold}));
        continue;
      }
      RunStep(c, s, QString(), 0, ReadBackSetting({kTrigger, s.caption}));
    }
    break;
  }
  // Stands outside the loop, so the holdoff is read even for a method that has no table.
  c.Read(QStringLiteral(":TRIGGER:HOLDOFF?"), NumberRule(NormTime3), &R::TriggerHoldoff,
         ReadBackSetting({kTrigger, kHoldoff}));
  return c.CommitTo(settings);
}

ReadBackResult ReadAltTrigType(ReadBackLink& link, R& settings, std::uint8_t channelSel) {
  ReadBackChain c(link, settings);
  ReadAltChannel(c, settings, channelSel == 1 ? 1 : 2);
  return c.CommitTo(settings);
}

// Sharing one chain makes the two channels succeed or fail together: a bad CH1 reply also keeps
// CH2's old values, and the second pass then only adds its names. After a full run CH2 is the
// channel left selected on the instrument.
ReadBackResult ReadAltTrigTypes(ReadBackLink& link, R& settings) {
  ReadBackChain c(link, settings);
  ReadAltChannel(c, settings, 1);
  ReadAltChannel(c, settings, 2);
  return c.CommitTo(settings);
}

// Adds its step without committing, so a caller can join it to others; ApplyTimeDiv, for instance,
// stores the new time/div and the delay together or not at all.
void ReadTimeBaseDelay(ReadBackChain& c) {
  c.Read(QStringLiteral(":TIMEBASE:OFFSET?"), NumberRule(NormTime5), &R::Delay, ReadBackSetting({kTimeBase, kDelay}));
}

ReadBackResult ReadTimeBaseDelay(ReadBackLink& link, R& settings) {
  ReadBackChain c(link, settings);
  ReadTimeBaseDelay(c);
  return c.CommitTo(settings);
}

QString ReadBackStoppedText(const ReadBackResult& result) {
  const bool fields = !result.kept.isEmpty();
  // Two facts choose among four messages: whether a command had gone out before the chain, and
  // whether there are settings to list as kept.
  const OwnMessage m = result.afterSend
                           ? (fields ? OwnMessage::ReadBackAfterSend : OwnMessage::ReadBackAfterSendNoFields)
                           : (fields ? OwnMessage::ReadBackNothingSent : OwnMessage::ReadBackNothingSentNoFields);
  const QString text = OwnMessageText(m);
  if (!fields) return text.arg(result.setting);
  // Both values go in through one arg call, which fills the two places in a single pass; chained
  // calls could replace a "%1" or "%2" that happened to be part of a name.
  return text.arg(result.setting, result.kept.join(OwnMessageText(OwnMessage::NameSeparator)));
}

void TellReadBackStopped(const ReadBackResult& result, int messagesBefore) {
  // Compares counts, not contents: if it was 3 at the start and is 4 now, the user has already
  // seen a box and a second one is held back.
  if (result.ok || MessagesShown() != messagesBefore) return;
  ShowMessage(ReadBackStoppedText(result));
}

namespace {

class InstrumentLink : public ReadBackLink {
 public:
  std::optional<QString> Query(const QString& query) override {
    QString reply;
    // A failed read becomes an empty optional, which keeps it apart from a reply that came but has
    // no text.
    if (!QueryReply(query, reply)) return std::nullopt;
    return reply;
  }
  bool Send(const QString& command) override {
    // SendCommand's outcome is judged by the connection flag. The test before it avoids writing to
    // a link that is already down, and the one after it catches a link lost on this write.
    if (!Link().Connected) return false;
    SendCommand(command);
    return Link().Connected;
  }
};

}  // namespace

ReadBackLink& InstrumentReadBackLink() {
  // The object has no state of its own, so one instance serves every chain. As a function static
  // it outlives them, which matters because each chain holds a reference to it.
  static InstrumentLink link;
  return link;
}

InstrumentReadBack::InstrumentReadBack(bool afterSend)
    : ReadBackChain(InstrumentReadBackLink(), ControllerSettings(), afterSend),
      messagesBefore_(Ctrl().RowMessagesBefore.value_or(MessagesShown())) {}

// Meant as the last step: replies read after it reach the copy but not the settings unless it is
// called again.
bool InstrumentReadBack::Commit() {
  const ReadBackResult r = CommitTo(ControllerSettings());
  TellReadBackStopped(r, messagesBefore_);
  return r.ok;
}

// Gives no value when a channel's scale or offset could not be read, and the caller must then not
// send the level. For other sources the chain is not consulted, so a value comes back even if it
// has stopped.
std::optional<QString> LevelCommandVolts(ReadBackChain& chain, const QString& level, const QString& source) {
  if (source == u"CH1" || source == u"CH2") {
    const auto so = chain.AskScaleOffset(source == u"CH1" ? 1 : 2);
    if (!so) return std::nullopt;
    return LevelToVoltsFrom(level, source, so->first, so->second);
  }
  return LevelToVoltsFrom(level, source, QString(), QString());
}

void SendAlternationPrefix(int channel, int pauseMs) {
  // Any channel other than 1 selects CHANNEL2. The pause follows the command, so the caller can
  // send its own setting straight away.
  SendCommand(channel == 1 ? QStringLiteral(":TRIGGER:ALTERNATION:SOURCE CHANNEL1")
                           : QStringLiteral(":TRIGGER:ALTERNATION:SOURCE CHANNEL2"));
  LinkPause(pauseMs);
}

QString CommandTime(double seconds) { return TimeToText(seconds).toUpper(); }

bool GetTriggerMethod() {
  // Taken before the first query, so that a box the link shows during the chain is noticed.
  const int before = MessagesShown();
  const ReadBackResult r = ReadTriggerMethod(InstrumentReadBackLink(), ControllerSettings());
  TellReadBackStopped(r, before);
  return r.ok;
}

// Hands back the whole result where its siblings return a bool, so the caller can also see whether
// the channel selection went out.
ReadBackResult GetTriggerAltTrigType(std::uint8_t channelSel) {
  const int before = MessagesShown();
  const ReadBackResult r = ReadAltTrigType(InstrumentReadBackLink(), ControllerSettings(), channelSel);
  TellReadBackStopped(r, before);
  return r;
}

bool GetAltTrigTypes() {
  const int before = MessagesShown();
  const ReadBackResult r = ReadAltTrigTypes(InstrumentReadBackLink(), ControllerSettings());
  TellReadBackStopped(r, before);
  return r.ok;
}

bool GetTimeBaseParameter() {
  const int before = MessagesShown();
  const ReadBackResult r = ReadTimeBaseDelay(InstrumentReadBackLink(), ControllerSettings());
  TellReadBackStopped(r, before);
  // Runs after the commit, so the node shows the text just stored; when the chain stopped, the
  // node keeps its old value along with the record.
  if (r.ok) RewriteCtrlNode(kDelayNode, Strings().TreeLabels[kDelay], ControllerSettings().Delay);
  return r.ok;
}

}  // namespace tv
