// Setup upload: ControllerSettings to the instrument as one fixed sequence of set commands.
#include "core/ProgramClock.h"

#include "model/ControllerSettings.h"
#include "controller/SetupTransfer.h"
#include "core/UiService.h"
#include "link/TriggerQueries.h"
#include "link/VQ4400Cmd.h"
#include "text/NormValue.h"
#include "text/OwnMessages.h"
#include "text/StringFunc.h"
#include "text/StringRES.h"
#include "transfer/TransferRun.h"

namespace tv {
namespace {

// An upload with EDGE, PULSE, VIDEO or SLOPE as its trigger method makes 29 steps. The alternating
// method makes 30 when both channels have a known type, as each channel then counts one.
constexpr double kUploadStep = 100.0 / 29;

// Settings hold display words, so a choice is recognised by comparing it with the word in the
// string table and not with the instrument's keyword.
bool Is(const QString& text, StateWord w) { return text == Strings().StateWords[w]; }

// Latches the first failure in failed_, after which its methods send, ask and wait for nothing
// more. Unlike the Downloader it keeps no fault, just the fact that the sequence broke off.
class Uploader {
 public:
  explicit Uploader(const SetupBar& bar) : bar_(bar ? bar : SetupBar(&SetTransferBar)) {}

  bool failed() const { return failed_; }

  // One command; the link pauses after it. A command that was not written (the link went down,
  // or it was refused) ends the upload: what follows would leave a setup half sent unannounced.
  void Send(const QString& command) {
    if (failed_) return;
    if (!Link().Connected) {
      failed_ = true;
      return;
    }
    // A command counts as sent when it was written and the link is still up afterwards; a link
    // that drops during the write ends the upload here and not at the next command.
    if (!SendCommand(command) || !Link().Connected) failed_ = true;
  }
  // The value is joined on unchanged, so each header has to bring its own trailing space.
  void Send(const char* header, const QString& value) { Send(QString::fromLatin1(header) + value); }

  // One progress step: a sum above the bar's maximum is refused and the bar keeps its value.
  void Step() {
    if (failed_) return;
    const float next = ToSingle(static_cast<double>(bar_value_) + kUploadStep);
    // With 30 steps the last sum would be about 103.4, so it is not stored, and the bar is called
    // again with its old value.
    if (next <= 100.0f) bar_value_ = next;
    bar_(bar_value_);
  }

  // After a failure the waits are skipped, so the upload ends without delay.
  void Pause(int ms) {
    if (!failed_) LinkPause(ms);
  }

  // Reads back the source the instrument now has, for converting a level. The test of failed_ is
  // needed although Send has one: arguments are evaluated before Send is entered, so a query would
  // otherwise still go out after a failure. A query that gets no answer does not set failed_ by
  // itself; if the link is down, the next Send notices it.
  QString SourceReply(const char* query) {
    if (failed_) return {};
    return CutAtLineFeed(QueryCommand(QString::fromLatin1(query)));
  }

  QString Level(const QString& level, const QString& source) {
    // Guarded for the same reason as SourceReply: the conversion is an argument of Send and would
    // run before Send's own test.
    if (failed_) return {};
    return LevelToVolts(level, source);
  }

 private:
  SetupBar bar_;
  float bar_value_ = 0;
  bool failed_ = false;
};

// Used for texts that may carry a unit, so "5mV" is sent as "5MV". QString::toUpper does not
// depend on the system's locale.
QString Upper(const QString& s) { return s.toUpper(); }

void SendProbe(Uploader& u, const char* header, const QString& probe) {
  // The field ends in one letter that the command does not take: "10X" is sent as "10". An empty
  // field sends nothing, and the test also keeps the length from becoming -1. The step is counted
  // either way, so the bar does not depend on it.
  if (!probe.isEmpty()) u.Send(header, probe.left(probe.size() - 1));
  u.Step();
}

void SendSource(Uploader& u, const char* header, const QString& source) {
  // A source without a keyword sends no command, and the instrument stays on the source it had.
  // The callers therefore ask for the source before converting a level.
  if (const auto keyword = TriggerSourceKeyword(source)) u.Send(header, *keyword);
}

// The rows of one alternating channel: its source and type, and the rows of its type.
void SendAlternation(Uploader& u, int ch) {
  const ControllerSettingsRecord& s = ControllerSettings();
  const bool one = ch == 1;
  // Written the way the instrument names a source in its replies. The channel is fixed here, so
  // Level needs no source query as it does in SendTriggerMethod.
  const QString source = one ? QStringLiteral("CH1") : QStringLiteral("CH2");
  u.Send(one ? QStringLiteral(":TRIGGER:ALTERNATION:SOURCE CHANNEL1")
             : QStringLiteral(":TRIGGER:ALTERNATION:SOURCE CHANNEL2"));
  const QString& type = one ? s.AltCh1TrigType : s.AltCh2TrigType;
  u.Send(":TRIGGER:ALTERNATION:TYPE ", TriggerModeKeyword(type));
  // Just the rows of the selected type are sent. A type that matches none of the four words sends
  // no rows and counts no step.
  if (Is(type, EdgeWord)) {
    u.Send(":TRIGGER:ALTERNATION:EDGE:SLOPE ", EdgeSlopeKeyword(one ? s.AltCh1EdgeSlope : s.AltCh2EdgeSlope));
    u.Send(":TRIGGER:ALTERNATION:EDGE:COUPLING ", CouplingKeyword(one ? s.AltCh1EdgeCoupling : s.AltCh2EdgeCoupling));
    u.Send(":TRIGGER:ALTERNATION:EDGE:LEVEL ", u.Level(one ? s.AltCh1EdgeLevel : s.AltCh2EdgeLevel, source));
    u.Send(":TRIGGER:ALTERNATION:EDGE:SENSITIVITY ", one ? s.AltCh1EdgeSensitivity : s.AltCh2EdgeSensitivity);
    u.Send(":TRIGGER:ALTERNATION:EDGE:HOLDOFF ", Upper(one ? s.AltCh1EdgeHoldoff : s.AltCh2EdgeHoldoff));
    u.Step();
  } else if (Is(type, PulseWord)) {
    u.Send(":TRIGGER:ALTERNATION:PULSE:MODE ", PulseConditionKeyword(one ? s.AltCh1PulseMode : s.AltCh2PulseMode));
    u.Send(":TRIGGER:ALTERNATION:PULSE:TIME ", Upper(one ? s.AltCh1PulseWidth : s.AltCh2PulseWidth));
    u.Send(":TRIGGER:ALTERNATION:PULSE:COUPLING ",
           CouplingKeyword(one ? s.AltCh1PulseCoupling : s.AltCh2PulseCoupling));
    u.Send(":TRIGGER:ALTERNATION:PULSE:LEVEL ", u.Level(one ? s.AltCh1PulseLevel : s.AltCh2PulseLevel, source));
    u.Send(":TRIGGER:ALTERNATION:PULSE:SENSITIVITY ", one ? s.AltCh1PulseSensitivity : s.AltCh2PulseSensitivity);
    u.Send(":TRIGGER:ALTERNATION:PULSE:HOLDOFF ", Upper(one ? s.AltCh1PulseHoldoff : s.AltCh2PulseHoldoff));
    u.Step();
  } else if (Is(type, VideoWord)) {
    u.Send(":TRIGGER:ALTERNATION:VIDEO:POLARITY ",
           PolarityKeyword(one ? s.AltCh1VideoPolarity : s.AltCh2VideoPolarity));
    u.Send(":TRIGGER:ALTERNATION:VIDEO:MODE ", Upper(VideoSyncKeyword(one ? s.AltCh1VideoSync : s.AltCh2VideoSync)));
    u.Send(":TRIGGER:ALTERNATION:VIDEO:STANDARD ",
           VideoStandardKeyword(one ? s.AltCh1VideoStandard : s.AltCh2VideoStandard));
    u.Send(":TRIGGER:ALTERNATION:VIDEO:LINE ", one ? s.AltCh1VideoLine : s.AltCh2VideoLine);
    u.Send(":TRIGGER:ALTERNATION:VIDEO:SENSITIVITY ", one ? s.AltCh1VideoSensitivity : s.AltCh2VideoSensitivity);
    u.Send(":TRIGGER:ALTERNATION:VIDEO:HOLDOFF ", Upper(one ? s.AltCh1VideoHoldoff : s.AltCh2VideoHoldoff));
    u.Send(":TRIGGER:ALTERNATION:VIDEO:LEVEL ", u.Level(one ? s.AltCh1VideoLevel : s.AltCh2VideoLevel, source));
    u.Step();
  } else if (Is(type, SlopeWord)) {
    u.Send(":TRIGGER:ALTERNATION:SLOPE:MODE ", SlopeConditionKeyword(one ? s.AltCh1SlopeMode : s.AltCh2SlopeMode));
    u.Send(":TRIGGER:ALTERNATION:SLOPE:TIME ", Upper(one ? s.AltCh1SlopeTime : s.AltCh2SlopeTime));
    u.Send(":TRIGGER:ALTERNATION:SLOPE:LEVELA ", u.Level(one ? s.AltCh1SlopeLevelA : s.AltCh2SlopeLevelA, source));
    u.Send(":TRIGGER:ALTERNATION:SLOPE:LEVELB ", u.Level(one ? s.AltCh1SlopeLevelB : s.AltCh2SlopeLevelB, source));
    u.Send(":TRIGGER:ALTERNATION:SLOPE:SENSITIVITY ", one ? s.AltCh1SlopeSensitivity : s.AltCh2SlopeSensitivity);
    u.Send(":TRIGGER:ALTERNATION:SLOPE:HOLDOFF ", Upper(one ? s.AltCh1SlopeHoldoff : s.AltCh2SlopeHoldoff));
    u.Send(":TRIGGER:ALTERNATION:SLOPE:COUPLING ",
           CouplingKeyword(one ? s.AltCh1SlopeCoupling : s.AltCh2SlopeCoupling));
    u.Step();
  }
}

// Scale and offset go out here, before any trigger level is sent, because levels are stored in
// divisions and converted to volts when their command is built.
void SendChannel(Uploader& u, int ch) {
  ControllerSettingsRecord& s = ControllerSettings();
  const bool one = ch == 1;
  u.Send(one ? ":CHANNEL1:DISPLAY " : ":CHANNEL2:DISPLAY ", OnOffKeyword(one ? s.Ch1Display : s.Ch2Display));
  u.Step();
  SendProbe(u, one ? ":CHANNEL1:PROBE " : ":CHANNEL2:PROBE ", one ? s.Ch1Probe : s.Ch2Probe);
  u.Send(one ? ":CHANNEL1:SCALE " : ":CHANNEL2:SCALE ", Upper(one ? s.Ch1VoltDiv : s.Ch2VoltDiv));
  u.Step();
  u.Send(one ? ":CHANNEL1:OFFSET " : ":CHANNEL2:OFFSET ", Upper(one ? s.Ch1Offset : s.Ch2Offset));
  u.Step();
  u.Send(one ? ":CHANNEL1:COUPLING " : ":CHANNEL2:COUPLING ", CouplingKeyword(one ? s.Ch1Coupling : s.Ch2Coupling));
  u.Step();
  u.Send(one ? ":CHANNEL1:BWLIMIT " : ":CHANNEL2:BWLIMIT ", OnOffKeyword(one ? s.Ch1BwLimit : s.Ch2BwLimit));
  u.Step();
}

void SendTriggerMethod(Uploader& u) {
  ControllerSettingsRecord& s = ControllerSettings();
  const QString& m = s.TriggerMethod;
  // The rows of the selected method are sent and those of the other methods are left alone. The
  // branches for a single method share one order: the source first, the level last, since the
  // level is converted for the source the instrument then reports.
  if (Is(m, EdgeWord)) {
    SendSource(u, ":TRIGGER:EDGE:SOURCE ", s.EdgeSource);
    u.Send(":TRIGGER:EDGE:SLOPE ", EdgeSlopeKeyword(s.EdgeSlope));
    u.Send(":TRIGGER:EDGE:SWEEP ", TriggerSweepKeyword(s.EdgeSweep));
    u.Send(":TRIGGER:EDGE:COUPLING ", CouplingKeyword(s.EdgeCoupling));
    u.Send(":TRIGGER:EDGE:SENSITIVITY ", s.EdgeSensitivity);
    u.Send(":TRIGGER:EDGE:LEVEL ", u.Level(s.EdgeLevel, u.SourceReply(":TRIGGER:EDGE:SOURCE?")));
    u.Step();
  } else if (Is(m, PulseWord)) {
    SendSource(u, ":TRIGGER:PULSE:SOURCE ", s.PulseSource);
    u.Send(":TRIGGER:PULSE:MODE ", PulseConditionKeyword(s.PulseMode));
    u.Send(":TRIGGER:PULSE:WIDTH ", Upper(s.PulseWidth));
    u.Send(":TRIGGER:PULSE:SWEEP ", TriggerSweepKeyword(s.PulseSweep));
    u.Send(":TRIGGER:PULSE:COUPLING ", CouplingKeyword(s.PulseCoupling));
    u.Send(":TRIGGER:PULSE:SENSITIVITY ", s.PulseSensitivity);
    u.Send(":TRIGGER:PULSE:LEVEL ", u.Level(s.PulseLevel, u.SourceReply(":TRIGGER:PULSE:SOURCE?")));
    u.Step();
  } else if (Is(m, VideoWord)) {
    SendSource(u, ":TRIGGER:VIDEO:SOURCE ", s.VideoSource);
    u.Send(":TRIGGER:VIDEO:POLARITY ", PolarityKeyword(s.VideoPolarity));
    u.Send(":TRIGGER:VIDEO:MODE ", Upper(VideoSyncKeyword(s.VideoSync)));
    u.Send(":TRIGGER:VIDEO:STANDARD ", VideoStandardKeyword(s.VideoStandard));
    u.Send(":TRIGGER:VIDEO:LINE ", s.VideoLine);
    u.Send(":TRIGGER:VIDEO:SENSITIVITY ", s.VideoSensitivity);
    u.Send(":TRIGGER:VIDEO:LEVEL ", u.Level(s.VideoLevel, u.SourceReply(":TRIGGER:VIDEO:SOURCE?")));
    u.Step();
  } else if (Is(m, SlopeWord)) {
    SendSource(u, ":TRIGGER:SLOPE:SOURCE ", s.SlopeSource);
    u.Send(":TRIGGER:SLOPE:MODE ", SlopeConditionKeyword(s.SlopeMode));
    u.Send(":TRIGGER:SLOPE:TIME ", Upper(s.SlopeTime));
    // DownloadSetup has no query for this field, so what is sent is the text the record held
    // before any download.
    u.Send(":TRIGGER:SLOPE:WINDOW ", s.SlopeWindow);
    u.Send(":TRIGGER:SLOPE:SWEEP ", TriggerSweepKeyword(s.SlopeSweep));
    u.Send(":TRIGGER:SLOPE:COUPLING ", CouplingKeyword(s.SlopeCoupling));
    u.Send(":TRIGGER:SLOPE:SENSITIVITY ", s.SlopeSensitivity);
    u.Send(":TRIGGER:SLOPE:LEVELA ", u.Level(s.SlopeLevelA, u.SourceReply(":TRIGGER:SLOPE:SOURCE?")));
    // The source is asked again for the second level, so each conversion rests on a fresh reply.
    u.Send(":TRIGGER:SLOPE:LEVELB ", u.Level(s.SlopeLevelB, u.SourceReply(":TRIGGER:SLOPE:SOURCE?")));
    u.Step();
  } else if (Is(m, AlternativeWord)) {
    // Selects channel 1 and then channel 2 on the instrument, which is left on channel 2
    // afterwards.
    SendAlternation(u, 1);
    SendAlternation(u, 2);
  }
}

}  // namespace

TransferResult UploadSetup(const SetupBar& bar) {
  // A reference and not a copy: each command takes its field's text at the moment it is built.
  ControllerSettingsRecord& s = ControllerSettings();
  Uploader u(bar);
  u.Send(RunStateCommand(s.RunState));
  u.Step();
  u.Send(QStringLiteral(":TRIGGER:ALTERNATION:SOURCE CHANNEL1"));
  // This command names no channel; it applies to the one selected by the SOURCE command before it,
  // so the pairs may not be regrouped.
  u.Send(":TRIGGER:ALTERNATION:TIMESCALE ", Upper(s.AltCh1TimeDiv));
  u.Step();
  u.Send(":TRIGGER:ALTERNATION:TIMEOFFSET ", Upper(s.AltCh1Delay));
  u.Step();
  u.Send(QStringLiteral(":TRIGGER:ALTERNATION:SOURCE CHANNEL2"));
  u.Send(":TRIGGER:ALTERNATION:TIMESCALE ", Upper(s.AltCh2TimeDiv));
  u.Step();
  u.Send(":TRIGGER:ALTERNATION:TIMEOFFSET ", Upper(s.AltCh2Delay));
  u.Step();
  u.Send(":TIMEBASE:FORMAT ", DisplayFormatKeyword(s.TimeFormat));
  u.Step();
  // This wait and the 1000 ms after the scale come on top of the pause the link makes after each
  // command. They separate the format, the scale and the offset of the time base.
  u.Pause(500);
  u.Send(":TIMEBASE:SCALE ", Upper(s.TimeDiv));
  u.Step();
  u.Pause(1000);
  u.Send(":TIMEBASE:OFFSET ", Upper(s.Delay));
  u.Step();
  SendChannel(u, 1);
  SendChannel(u, 2);
  // The mode is sent before the rows of its method, and SendTriggerMethod picks those rows by the
  // same field.
  u.Send(":TRIGGER:MODE ", TriggerModeKeyword(s.TriggerMethod));
  u.Step();
  u.Send(":TRIGGER:HOLDOFF ", Upper(s.TriggerHoldoff));
  u.Step();
  SendTriggerMethod(u);
  u.Send(":ACQUIRE:MODE ", SamplingKeyword(s.AcquireMode));
  u.Step();
  u.Send(":ACQUIRE:TYPE ", AcquireTypeKeyword(s.AcquireType));
  u.Step();
  u.Send(":ACQUIRE:AVERAGES ", s.AcquireAverages);
  u.Step();
  u.Send(":DISPLAY:TYPE ", DisplayTypeKeyword(s.DisplayType));
  u.Step();
  u.Send(":DISPLAY:PERSIST ", OnOffKeyword(s.DisplayPersist));
  u.Step();
  u.Send(":DISPLAY:GRID ", GridKeyword(s.DisplayGrid));
  u.Step();
  // The one place where a failure is examined. After the first command that fails, the calls above
  // still run, but they send and ask nothing.
  if (u.failed()) {
    ShowMessage(OwnMessageText(OwnMessage::SetupPartlySent), QStringLiteral("Tellovance"), MsgButtons::Ok,
                MsgIcon::Exclamation);
    // The last argument marks the failure as already told, since the message box above has shown
    // it. The result is LinkDown even when a command was refused while the link stayed up.
    return TransferFailure(TransferEnd::LinkDown, OwnMessageText(OwnMessage::SetupPartlySent), true);
  }
  return {};
}

}  // namespace tv
