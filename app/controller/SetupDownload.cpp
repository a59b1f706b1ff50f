// Setup download: the instrument's whole setup into ControllerSettings, as display words.
#include "core/ProgramClock.h"

#include "controller/ControlFile.h"
#include "model/ControllerSettings.h"
#include "controller/CtrlTree.h"
#include "controller/SettingReplies.h"
#include "controller/SetupTransfer.h"
#include "controller/TriggerReadBack.h"
#include "core/UiService.h"
#include "link/VQ4400Cmd.h"
#include "text/NormValue.h"
#include "text/OwnMessages.h"
#include "text/StringFunc.h"
#include "text/StringRES.h"
#include "transfer/TransferRun.h"

namespace tv {
namespace {

// The share of the bar one Step adds, about 1.49. A full download makes 64 steps (6 for each
// channel, 4 for each alternating channel, 44 elsewhere), so the bar ends near 95.5. Recount when
// steps are added: beyond 67 of them the value would leave the 0..100 range that SetupBar
// promises.
constexpr double kDownloadStep = 100.0 / 67;

using R = ControllerSettingsRecord;
using Label = QString (*)(const QString&);

// Collects the instrument's answers in a private copy of the record. The first failure latches
// failed_; from then on Ask, Send and Step return at once, so callers can list their queries
// without testing each one and look at failed() at the end. The order of calls matters: scale_,
// offset_ and logic_ carry a group's source from Source or Scale to the levels read after it.
class Downloader {
 public:
  // next_ starts as a copy of the present settings, so a field whose reply is refused, or that no
  // query here reads, still holds its old text when the copy is committed. bar_ is given a target
  // in both cases because Step calls it without a test, and calling an empty std::function throws.
  explicit Downloader(const SetupBar& bar)
      : bar_(bar ? bar : SetupBar(&SetTransferBar)), next_(ControllerSettings()) {}

  bool failed() const { return failed_; }
  // What failed first.
  const LinkResult& fault() const { return fault_; }
  // Hands out the working copy itself, not another copy; the reference is good for as long as the
  // Downloader lives.
  ControllerSettingsRecord& next() { return next_; }
  const QStringList& kept() const { return kept_; }

  // The reply to `query` read by `rule` for `field` and its text stored there (no field: the
  // reply is only checked). No reply (a time-out, the link down) fails the whole download; a
  // reply that is no setting keeps the field, which the message at the end names (or `named`,
  // the setting a reply without a field of its own stands for).
  std::optional<SettingReply> Ask(const char* query, const ReplyRule& rule, SettingField field,
                                  SettingField named = nullptr) {
    // An empty result has two meanings for the caller: the download has failed, or this one reply
    // was no setting. failed() tells them apart.
    if (failed_) return std::nullopt;
    QString raw;
    const LinkResult asked = QueryReply(QString::fromLatin1(query), raw);
    // The link is tested before the query's own result, so a time-out caused by a lost link is
    // reported as link down and not as a time-out. A reply that did arrive is dropped too when the
    // link is down by now.
    if (!Link().Connected) {
      Fail(asked.fault == LinkFault::LinkDown ? asked : LinkDownResult());
      return std::nullopt;
    }
    if (!asked) {
      Fail(asked);
      return std::nullopt;
    }
    const SettingReply r = ReadSettingReply(raw, rule, field);
    if (!r.ok()) {
      // With neither `field` nor `named`, as for the active channel, Keep gets a null pointer and
      // records nothing, so that refusal stays unannounced.
      Keep(field ? field : named);
      return std::nullopt;
    }
    if (field) next_.*field = r.text;
    // The caller also gets the trimmed reply, which can differ from the stored text: Source
    // compares the instrument's own keyword, and Scale and Offset take their number from it.
    return r;
  }

  void Send(const QString& command) {
    if (failed_) return;
    const LinkResult sent = SendCommand(command);
    // Whatever fault the command itself reported, a link that is down is recorded as link down, as
    // in Ask.
    if (!Link().Connected) Fail(sent.fault == LinkFault::LinkDown ? sent : LinkDownResult());
    else if (!sent) Fail(sent);
  }

  void Step() {
    if (failed_) return;
    // The running sum is kept in single precision, while the addition is done in double. After a
    // failure the bar stays where it was.
    bar_value_ = ToSingle(static_cast<double>(bar_value_) + kDownloadStep);
    bar_(bar_value_);
  }

  // This helper and the three after it drop the result of Ask: a failure is already latched in
  // failed_ and a refused reply is already noted in kept_.
  void Word(const char* query, Label label, ReplyWords replies, SettingField field) {
    Ask(query, WordRule(replies, label), field);
  }
  void Number(const char* query, QString (*format)(const QString&), SettingField field) {
    Ask(query, NumberRule(format), field);
  }
  void Received(const char* query, bool (*fits)(const QString&), SettingField field) {
    Ask(query, ReceivedRule(fits), field);
  }
  void Sensitivity(const char* query, SettingField field) { Ask(query, SensitivityRule(), field); }
  // A level in volts as divisions of the source scale, from the screen centre the offset moves.
  // Without a scale the level cannot be computed: its reply is checked and the field keeps its text.
  void Level(const char* query, SettingField field) {
    // For EXT, with scale 0.2 and offset 0, a reply of 0.4 V stands for 2 divisions. In the branch
    // without a scale, passing the field as `named` means a reply that is not a number still puts
    // the setting in the closing message, while a good number changes nothing and is not
    // mentioned.
    if (scale_) Ask(query, LevelRule(*scale_, offset_), field);
    else Ask(query, ReceivedRule(IsNumberReply), nullptr, field);
  }

  // A group's source, read into `field` by `rule`: the scale and offset its levels are converted
  // with. A logic channel of EDGE and PULSE (`logic`) reads the threshold instead; the AC line,
  // a logic channel of VIDEO and SLOPE and a source whose reply was no setting have no scale.
  void Source(const char* query, const ReplyRule& rule, SettingField field, bool logic) {
    const auto r = Ask(query, rule, field);
    // The comparisons below need the instrument's keyword, so they use the reply and not the text
    // stored in `field`. A refused reply or a failed download gives an empty string, which matches
    // none of the branches.
    const QString source = r ? r->reply : QString();
    // The state of the previous group is cleared first. Otherwise a group on the AC line or a
    // logic channel would convert its levels with the scale of the group before it.
    scale_.reset();
    offset_ = 0;
    logic_ = false;
    if (source == u"CH1" || source == u"CH2") {
      const bool one = source == u"CH1";
      // The scale is asked again here, although ReadChannel has read it, because ReadChannel keeps
      // it as text for the record and not as a number.
      Scale(one ? ":CHANNEL1:SCALE?" : ":CHANNEL2:SCALE?", one ? 0 : 1);
    } else if (source == u"EXT") {
      scale_ = 0.2;
    } else if (source == u"EXT5") {
      scale_ = 1;
    } else if (IsLogicSource(source)) {
      // For VIDEO and SLOPE `logic` is false, so a logic channel leaves both logic_ and scale_
      // unset and Level then just checks the reply.
      logic_ = logic;
    }
  }

  // The offset a channel's levels are counted from, as group 4 read it.
  void Offset(int ch, const char* query, SettingField field) {
    // When the reply is refused, the offset is taken from the text the field keeps, so a channel's
    // levels can still be converted. A refused scale is treated differently: Scale leaves none and
    // the levels keep their texts.
    if (const auto r = Ask(query, NumberRule(NormVolt), field)) channelOffset_[ch] = LeadingNumber(r->reply);
    else channelOffset_[ch] = ParseVoltageReply(next_.*field);
  }

  // A channel's scale (`ch` 0 or 1) for the levels that follow; none when its reply is no setting.
  void Scale(const char* query, int ch) {
    // Asked without a field, so the stored volts per division are not written a second time; the
    // field is passed just to name the setting if the reply is refused. ScaleRule takes nothing
    // but a number above 0, so a scale held here can be divided by.
    const auto r = Ask(query, ScaleRule(), nullptr, ch == 0 ? &R::Ch1VoltDiv : &R::Ch2VoltDiv);
    scale_.reset();
    if (r) scale_ = LeadingNumber(r->reply);
    // Relies on ReadChannel having filled channelOffset_ for this channel; before that the offset
    // counts as 0.
    offset_ = channelOffset_[ch];
  }

  // Describes the source of the latest Source call, so it has to be read before the next group's
  // source is.
  bool logic() const { return logic_; }

 private:
  // Does not itself protect an earlier fault. The first one survives because Ask and Send test
  // failed_ before they can get here.
  void Fail(const LinkResult& fault) {
    failed_ = true;
    fault_ = fault;
  }

  // Notes a setting for the closing message. A field without an index in the control file has no
  // name to show and is passed over.
  void Keep(SettingField field) {
    const std::optional<int> index = field ? FiledTextIndex(field) : std::nullopt;
    if (!index) return;
    const QString name = CtrlFieldName(*index);
    // One channel's scale can be asked up to six times in a run: by ReadChannel, by four trigger
    // sources and by ReadAlternation. The test keeps its name from appearing more than once in the
    // message.
    if (!kept_.contains(name)) kept_.append(name);
  }

  SetupBar bar_;
  ControllerSettingsRecord next_;
  float bar_value_ = 0;
  bool failed_ = false;
  LinkResult fault_;
  QStringList kept_;
  std::optional<double> scale_;  // none: the levels keep their texts
  double offset_ = 0;
  // Volts, indexed 0 for channel 1 and 1 for channel 2. Written by Offset and read by Scale.
  double channelOffset_[2] = {0, 0};
  bool logic_ = false;
};

// `ch` must be 1 or 2, as ch - 1 indexes channelOffset_. Scale is not called here: the scale is
// stored as text, and the number for levels is fetched by the groups that need it.
void ReadChannel(Downloader& d, int ch) {
  const bool one = ch == 1;
  d.Ask(one ? ":CHANNEL1:PROBE?" : ":CHANNEL2:PROBE?", ProbeRule(), one ? &R::Ch1Probe : &R::Ch2Probe);
  d.Step();
  d.Ask(one ? ":CHANNEL1:SCALE?" : ":CHANNEL2:SCALE?", ScaleRule(), one ? &R::Ch1VoltDiv : &R::Ch2VoltDiv);
  d.Step();
  d.Word(one ? ":CHANNEL1:COUPLING?" : ":CHANNEL2:COUPLING?", CouplingLabel, kCouplingReplies,
         one ? &R::Ch1Coupling : &R::Ch2Coupling);
  d.Step();
  d.Word(one ? ":CHANNEL1:BWLIMIT?" : ":CHANNEL2:BWLIMIT?", OnOffLabel, kOnOffReplies, one ? &R::Ch1BwLimit : &R::Ch2BwLimit);
  d.Step();
  d.Word(one ? ":CHANNEL1:DISPLAY?" : ":CHANNEL2:DISPLAY?", OnOffLabel, kOnOffReplies, one ? &R::Ch1Display : &R::Ch2Display);
  d.Step();
  d.Offset(ch - 1, one ? ":CHANNEL1:OFFSET?" : ":CHANNEL2:OFFSET?", one ? &R::Ch1Offset : &R::Ch2Offset);
  d.Step();
}

// The level of EDGE or PULSE: the logic threshold for a logic-channel source, else the level.
void ReadLevelOrThreshold(Downloader& d, const char* levelQuery, QString R::*field) {
  // Must follow the Source call of the same group, which sets the answer of logic(). On a logic
  // channel the level field is not touched. EDGE and PULSE share the one LaThreshold field, so
  // when both use a logic channel the threshold is read twice and the PULSE reply is the one that
  // stays.
  if (d.logic()) {
    d.Ask(":LA:THRESHOLD?", ThresholdRule(), &R::LaThreshold);
  } else {
    d.Level(levelQuery, field);
  }
}

// Pointers to the 26 record fields of one alternating channel, so that ReadAlternation can serve
// both channels with one list of queries.
struct AltFields {
  QString R::*type;
  QString R::*edgeSlope, R::*edgeCoupling, R::*edgeLevel, R::*edgeHoldoff, R::*edgeSens;
  QString R::*pulseMode, R::*pulseWidth, R::*pulseCoupling, R::*pulseLevel, R::*pulseHoldoff, R::*pulseSens;
  QString R::*videoPolarity, R::*videoSync, R::*videoLine, R::*videoStandard, R::*videoLevel, R::*videoSens,
      R::*videoHoldoff;
  QString R::*slopeCoupling, R::*slopeMode, R::*slopeTime, R::*slopeLevelA, R::*slopeLevelB, R::*slopeSens,
      R::*slopeHoldoff;
};

// Filled by position, and the members share one type, so two entries in the wrong order would
// compile and store replies in each other's fields. Keep the order of AltFields here and in kAlt2.
const AltFields kAlt1 = {&R::AltCh1TrigType,
                         &R::AltCh1EdgeSlope, &R::AltCh1EdgeCoupling, &R::AltCh1EdgeLevel, &R::AltCh1EdgeHoldoff,
                         &R::AltCh1EdgeSensitivity,
                         &R::AltCh1PulseMode, &R::AltCh1PulseWidth, &R::AltCh1PulseCoupling, &R::AltCh1PulseLevel,
                         &R::AltCh1PulseHoldoff, &R::AltCh1PulseSensitivity,
                         &R::AltCh1VideoPolarity, &R::AltCh1VideoSync, &R::AltCh1VideoLine,
                         &R::AltCh1VideoStandard, &R::AltCh1VideoLevel, &R::AltCh1VideoSensitivity,
                         &R::AltCh1VideoHoldoff,
                         &R::AltCh1SlopeCoupling, &R::AltCh1SlopeMode, &R::AltCh1SlopeTime, &R::AltCh1SlopeLevelA,
                         &R::AltCh1SlopeLevelB, &R::AltCh1SlopeSensitivity, &R::AltCh1SlopeHoldoff};
const AltFields kAlt2 = {&R::AltCh2TrigType,
                         &R::AltCh2EdgeSlope, &R::AltCh2EdgeCoupling, &R::AltCh2EdgeLevel, &R::AltCh2EdgeHoldoff,
                         &R::AltCh2EdgeSensitivity,
                         &R::AltCh2PulseMode, &R::AltCh2PulseWidth, &R::AltCh2PulseCoupling, &R::AltCh2PulseLevel,
                         &R::AltCh2PulseHoldoff, &R::AltCh2PulseSensitivity,
                         &R::AltCh2VideoPolarity, &R::AltCh2VideoSync, &R::AltCh2VideoLine,
                         &R::AltCh2VideoStandard, &R::AltCh2VideoLevel, &R::AltCh2VideoSensitivity,
                         &R::AltCh2VideoHoldoff,
                         &R::AltCh2SlopeCoupling, &R::AltCh2SlopeMode, &R::AltCh2SlopeTime, &R::AltCh2SlopeLevelA,
                         &R::AltCh2SlopeLevelB, &R::AltCh2SlopeSensitivity, &R::AltCh2SlopeHoldoff};

void ReadAlternation(Downloader& d, int ch) {
  const AltFields& f = ch == 1 ? kAlt1 : kAlt2;
  // An alternating channel is its own trigger source, so its scale is fetched directly and not
  // through Source. It serves the five levels below; if the reply is refused, those five fields
  // keep their texts.
  d.Scale(ch == 1 ? ":CHANNEL1:SCALE?" : ":CHANNEL2:SCALE?", ch - 1);
  // The queries below carry no channel number: the instrument answers them for the channel
  // selected here. Without this command both passes would read the same channel.
  d.Send(ch == 1 ? QStringLiteral(":TRIGGER:ALTERNATION:SOURCE CHANNEL1")
                 : QStringLiteral(":TRIGGER:ALTERNATION:SOURCE CHANNEL2"));
  // The four trigger types are all read, whichever one is selected, while the upload sends just
  // the rows of the selected type.
  d.Word(":TRIGGER:ALTERNATION:TYPE?", TriggerModeLabel, kModeReplies, f.type);
  d.Word(":TRIGGER:ALTERNATION:EDGE:SLOPE?", EdgeSlopeLabel, kSlopeReplies, f.edgeSlope);
  d.Word(":TRIGGER:ALTERNATION:EDGE:COUPLING?", CouplingLabel, kCouplingReplies, f.edgeCoupling);
  d.Level(":TRIGGER:ALTERNATION:EDGE:LEVEL?", f.edgeLevel);
  d.Number(":TRIGGER:ALTERNATION:EDGE:HOLDOFF?", NormTime3, f.edgeHoldoff);
  d.Sensitivity(":TRIGGER:ALTERNATION:EDGE:SENSITIVITY?", f.edgeSens);
  d.Step();
  d.Word(":TRIGGER:ALTERNATION:PULSE:MODE?", PulseConditionLabel, kConditionReplies, f.pulseMode);
  d.Number(":TRIGGER:ALTERNATION:PULSE:TIME?", NormTime3, f.pulseWidth);
  d.Word(":TRIGGER:ALTERNATION:PULSE:COUPLING?", CouplingLabel, kCouplingReplies, f.pulseCoupling);
  d.Level(":TRIGGER:ALTERNATION:PULSE:LEVEL?", f.pulseLevel);
  d.Number(":TRIGGER:ALTERNATION:PULSE:HOLDOFF?", NormTime3, f.pulseHoldoff);
  d.Sensitivity(":TRIGGER:ALTERNATION:PULSE:SENSITIVITY?", f.pulseSens);
  d.Step();
  d.Word(":TRIGGER:ALTERNATION:VIDEO:POLARITY?", PolarityLabel, kPolarityReplies, f.videoPolarity);
  d.Word(":TRIGGER:ALTERNATION:VIDEO:MODE?", VideoSyncLabel, kSyncReplies, f.videoSync);
  d.Received(":TRIGGER:ALTERNATION:VIDEO:LINE?", IsIntegerReply, f.videoLine);
  d.Received(":TRIGGER:ALTERNATION:VIDEO:STANDARD?", IsStandardReply, f.videoStandard);
  d.Level(":TRIGGER:ALTERNATION:VIDEO:LEVEL?", f.videoLevel);
  d.Sensitivity(":TRIGGER:ALTERNATION:VIDEO:SENSITIVITY?", f.videoSens);
  d.Number(":TRIGGER:ALTERNATION:VIDEO:HOLDOFF?", NormTime3, f.videoHoldoff);
  d.Step();
  d.Word(":TRIGGER:ALTERNATION:SLOPE:COUPLING?", CouplingLabel, kCouplingReplies, f.slopeCoupling);
  d.Word(":TRIGGER:ALTERNATION:SLOPE:MODE?", SlopeConditionLabel, kConditionReplies, f.slopeMode);
  d.Number(":TRIGGER:ALTERNATION:SLOPE:TIME?", NormTime3, f.slopeTime);
  d.Level(":TRIGGER:ALTERNATION:SLOPE:LEVELA?", f.slopeLevelA);
  d.Level(":TRIGGER:ALTERNATION:SLOPE:LEVELB?", f.slopeLevelB);
  d.Sensitivity(":TRIGGER:ALTERNATION:SLOPE:SENSITIVITY?", f.slopeSens);
  d.Number(":TRIGGER:ALTERNATION:SLOPE:HOLDOFF?", NormTime3, f.slopeHoldoff);
  d.Step();
}

}  // namespace

TransferResult DownloadSetup(const SetupBar& bar) {
  Downloader d(bar);
  ControllerSettingsRecord& n = d.next();
  // 1. Start. The active channel is put back at the end; a reply that names none is not.
  const auto active = d.Ask(":CHANNEL:ACTIVE?", ReceivedRule([](const QString& r) {
                              // The accepted reply is appended unchanged to ":CHANNEL:ACTIVE " at
                              // the end, so these two spellings are the ones the set command can
                              // receive.
                              return r == u"CHANNEL1" || r == u"CHANNEL2";
                            }), nullptr);
  d.Ask(":TRIGGER:STATUS?", RunStateRule(), &R::RunState);
  d.Step();
  // 2. Alternation time bases.
  d.Send(QStringLiteral(":TRIGGER:ALTERNATION:SOURCE CHANNEL1"));
  // TIMESCALE and TIMEOFFSET belong to the alternating channel selected just before, so each pair
  // must stay behind its SOURCE command.
  d.Number(":TRIGGER:ALTERNATION:TIMESCALE?", NormTime4, &R::AltCh1TimeDiv);
  d.Step();
  d.Number(":TRIGGER:ALTERNATION:TIMEOFFSET?", NormTime4, &R::AltCh1Delay);
  d.Step();
  d.Send(QStringLiteral(":TRIGGER:ALTERNATION:SOURCE CHANNEL2"));
  d.Number(":TRIGGER:ALTERNATION:TIMESCALE?", NormTime4, &R::AltCh2TimeDiv);
  d.Step();
  d.Number(":TRIGGER:ALTERNATION:TIMEOFFSET?", NormTime4, &R::AltCh2Delay);
  d.Step();
  // 3. Time base.
  d.Ask(":TIMEBASE:FORMAT?", FormatRule(), &R::TimeFormat);
  d.Step();
  d.Number(":TIMEBASE:SCALE?", NormTime4, &R::TimeDiv);
  d.Step();
  d.Number(":TIMEBASE:OFFSET?", NormTime4, &R::Delay);
  d.Step();
  // 4. Channels.
  ReadChannel(d, 1);
  // Both channels have to be read before the first trigger group, as the levels there are counted
  // from the offsets stored by ReadChannel.
  ReadChannel(d, 2);
  // 5. Trigger mode.
  d.Word(":TRIGGER:MODE?", TriggerModeLabel, kModeReplies, &R::TriggerMethod);
  d.Step();
  d.Number(":TRIGGER:HOLDOFF?", NormTime3, &R::TriggerHoldoff);
  d.Step();
  // 6. EDGE.
  d.Source(":TRIGGER:EDGE:SOURCE?", SourceRule(true), &R::EdgeSource, true);
  d.Step();
  d.Word(":TRIGGER:EDGE:SLOPE?", EdgeSlopeLabel, kSlopeReplies, &R::EdgeSlope);
  d.Step();
  d.Word(":TRIGGER:EDGE:SWEEP?", TriggerSweepLabel, kSweepReplies, &R::EdgeSweep);
  d.Step();
  d.Word(":TRIGGER:EDGE:COUPLING?", CouplingLabel, kCouplingReplies, &R::EdgeCoupling);
  d.Step();
  ReadLevelOrThreshold(d, ":TRIGGER:EDGE:LEVEL?", &R::EdgeLevel);
  d.Step();
  d.Sensitivity(":TRIGGER:EDGE:SENSITIVITY?", &R::EdgeSensitivity);
  d.Step();
  // 7. PULSE.
  d.Source(":TRIGGER:PULSE:SOURCE?", SourceRule(false), &R::PulseSource, true);
  d.Step();
  d.Word(":TRIGGER:PULSE:MODE?", PulseConditionLabel, kConditionReplies, &R::PulseMode);
  d.Step();
  d.Number(":TRIGGER:PULSE:WIDTH?", NormTime3, &R::PulseWidth);
  d.Step();
  d.Word(":TRIGGER:PULSE:SWEEP?", TriggerSweepLabel, kSweepReplies, &R::PulseSweep);
  d.Step();
  d.Word(":TRIGGER:PULSE:COUPLING?", CouplingLabel, kCouplingReplies, &R::PulseCoupling);
  d.Step();
  ReadLevelOrThreshold(d, ":TRIGGER:PULSE:LEVEL?", &R::PulseLevel);
  d.Step();
  d.Sensitivity(":TRIGGER:PULSE:SENSITIVITY?", &R::PulseSensitivity);
  d.Step();
  // 8. VIDEO.
  d.Source(":TRIGGER:VIDEO:SOURCE?", SourceRule(false), &R::VideoSource, false);
  d.Step();
  d.Word(":TRIGGER:VIDEO:POLARITY?", PolarityLabel, kPolarityReplies, &R::VideoPolarity);
  d.Step();
  d.Word(":TRIGGER:VIDEO:MODE?", VideoSyncLabel, kSyncReplies, &R::VideoSync);
  d.Step();
  d.Received(":TRIGGER:VIDEO:LINE?", IsIntegerReply, &R::VideoLine);
  d.Step();
  d.Received(":TRIGGER:VIDEO:STANDARD?", IsStandardReply, &R::VideoStandard);
  d.Step();
  d.Level(":TRIGGER:VIDEO:LEVEL?", &R::VideoLevel);
  d.Step();
  d.Sensitivity(":TRIGGER:VIDEO:SENSITIVITY?", &R::VideoSensitivity);
  d.Step();
  // 9. SLOPE.
  d.Source(":TRIGGER:SLOPE:SOURCE?", SourceRule(false), &R::SlopeSource, false);
  d.Step();
  d.Word(":TRIGGER:SLOPE:COUPLING?", CouplingLabel, kCouplingReplies, &R::SlopeCoupling);
  d.Step();
  d.Word(":TRIGGER:SLOPE:SWEEP?", TriggerSweepLabel, kSweepReplies, &R::SlopeSweep);
  d.Step();
  d.Word(":TRIGGER:SLOPE:MODE?", SlopeConditionLabel, kConditionReplies, &R::SlopeMode);
  d.Step();
  d.Number(":TRIGGER:SLOPE:TIME?", NormTime3, &R::SlopeTime);
  d.Step();
  // LEVELA and LEVELB both use the scale and offset that the SLOPE source left behind; no other
  // Source or Scale call may come between.
  d.Level(":TRIGGER:SLOPE:LEVELA?", &R::SlopeLevelA);
  d.Step();
  d.Level(":TRIGGER:SLOPE:LEVELB?", &R::SlopeLevelB);
  d.Step();
  d.Sensitivity(":TRIGGER:SLOPE:SENSITIVITY?", &R::SlopeSensitivity);
  d.Step();
  // 10. Alternation trigger, both channels.
  ReadAlternation(d, 1);
  ReadAlternation(d, 2);
  // 11. Acquisition.
  d.Word(":ACQUIRE:MODE?", SamplingLabel, kSamplingReplies, &R::AcquireMode);
  d.Step();
  d.Word(":ACQUIRE:TYPE?", AcquireTypeLabel, kAcquireTypeReplies, &R::AcquireType);
  d.Step();
  d.Received(":ACQUIRE:AVERAGES?", IsIntegerReply, &R::AcquireAverages);
  d.Step();
  // 12. Display.
  d.Word(":DISPLAY:TYPE?", DisplayTypeLabel, kDisplayTypeReplies, &R::DisplayType);
  d.Step();
  d.Word(":DISPLAY:PERSIST?", OnOffLabel, kOnOffReplies, &R::DisplayPersist);
  d.Step();
  d.Word(":DISPLAY:GRID?", GridLabel, kGridReplies, &R::DisplayGrid);
  d.Step();
  // 13. End: the active channel back, then the setup taken whole.
  if (!d.failed() && Link().Connected && active) SendCommand(QStringLiteral(":CHANNEL:ACTIVE ") + active->reply);
  // The link is tested again because the result of the command that restores the active channel is
  // not looked at. A link lost at that point leaves failed() false, yet the setup is still given
  // up.
  if (d.failed() || !Link().Connected) {
    // The link has shown its own box when it failed; a silent time-out is told by the runner.
    return TransferFailure(d.failed() ? d.fault() : LinkDownResult(),
                           OwnMessageText(OwnMessage::SetupNotRead));
  }
  // The single place where the download writes the live settings. Each return above it leaves them
  // as they were.
  ControllerSettings() = n;
  BuildCtrlTree();
  if (!d.kept().isEmpty())
    ShowMessage(OwnMessageText(OwnMessage::SetupAnswersKept)
                    .arg(d.kept().join(OwnMessageText(OwnMessage::NameSeparator))));
  // Refused replies do not make the transfer fail: the same default result is returned whether or
  // not settings were kept.
  return {};
}

// The lambdas are needed because a default argument is not part of a function's type:
// DownloadSetup itself cannot be called through a type without parameters. Called this way, both
// transfers use the runner's bar.
void InstallSetupTransfers() {
  SetTransferOperation(TransferKind::SetupUpload, [] { return UploadSetup(); });
  SetTransferOperation(TransferKind::SetupDownload, [] { return DownloadSetup(); });
}

}  // namespace tv
