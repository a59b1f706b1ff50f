#pragma once
// The read-backs that follow a change of trigger method, of an alternation channel's trig type or
// of the time base: the instrument holds a source, a level, a sweep and more for each trigger
// kind, and the delay moves with the time base, so the settings that came into play are asked
// for and stored as display texts.
//
// A read-back fills a copy of the settings and commits it only when its whole chain was
// answered. Every reply goes through ReadSettingReply (controller/SettingReplies.h); no reply, or
// one that is no setting (a reply holding "*", "<" or ">", a number reply without a number, a word
// no map knows, a text its field cannot hold, a level divisor of 0), stops the chain at once (so
// one time-out at most), keeps every field the chain would have written and tells the user once,
// naming the setting and the fields that keep their old values.
//
// Levels are held in divisions from the screen centre that the channel offset moves:
// divisions = (volts + offset) / scale, with a channel source's offset asked right after its
// scale (the external inputs have fixed scales and no offset).

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>

#include "controller/SettingReplies.h"
#include "model/ControllerSettings.h"

namespace tv {

// The instrument as a read-back reaches it; tests and fuzzing put a script in its place.
class ReadBackLink {
 public:
  virtual ~ReadBackLink() = default;
  // The reply, with its line feed if it came with one; none when no reply came (time-out, link
  // down, failed read).
  virtual std::optional<QString> Query(const QString& query) = 0;
  // False when the link went down on the write.
  virtual bool Send(const QString& command) = 0;
};

// The program's link to the instrument (QueryReply and SendCommand).
ReadBackLink& InstrumentReadBackLink();

struct ReadBackResult {
  bool ok = true;
  QString setting;               // the setting whose reply stopped the chain, in the loaded language
  QStringList kept;              // the settings the chain would have written, in the loaded language
  bool afterSend = true;         // the row's own setting went out before (or regardless of) the chain
  bool channelSelected = false;  // the alternation source command went out
};

// A setting named by its TreeLabels captions (group, sub-group, item); the name is made only for
// the message.
class ReadBackSetting {
 public:
  ReadBackSetting(std::initializer_list<int> captions);
  QString Name() const;  // in the loaded language ("Trigger CH1 Level")

 private:
  std::array<int, 3> captions_{};
  int count_ = 0;
};

// One chain of read-back queries: the replies go into a copy of the settings, and the first reply
// that is no setting stops the chain. The rows' own read-backs run on one too.
class ReadBackChain {
 public:
  // `afterSend`: the row's setting went out before the chain (it says so when it stops).
  ReadBackChain(ReadBackLink& link, const ControllerSettingsRecord& settings, bool afterSend = true);

  ControllerSettingsRecord& next() { return next_; }
  ReadBackResult& result() { return result_; }
  bool ok() const { return result_.ok; }
  // Stops the chain (the first stop names the setting).
  void Stop(const ReadBackSetting& setting);
  // Names a setting that keeps its old value when the chain stops.
  void Keep(const ReadBackSetting& setting);

  // The reply to `query` read by `rule` for `field`; nothing is stored. No reply, or one that is
  // no setting, stops the chain. Nothing once stopped.
  std::optional<SettingReply> Ask(const QString& query, const ReplyRule& rule, const ReadBackSetting& setting,
                                  SettingField field = nullptr);
  // The same, its text stored in the copy's `field`: a setting the chain keeps when it stops
  // (named also when the chain has stopped before).
  std::optional<SettingReply> Read(const QString& query, const ReplyRule& rule, SettingField field,
                                   const ReadBackSetting& setting);
  // False when the link went down (which stops the chain) or the chain had stopped.
  bool Send(const QString& command, const ReadBackSetting& setting);

  // A channel's volts per division (above 0) and then its offset, as the replies read.
  std::optional<std::pair<QString, QString>> AskScaleOffset(int channel);
  // The same as what the levels that follow are converted with.
  void AskDivisor(int channel);
  void SetDivisor(double scale, double offset);
  void NoDivisor() { scale_.reset(); }
  // A level reply in volts as divisions of the divisor into `field`; no divisor stops the chain.
  std::optional<SettingReply> ReadLevel(const QString& query, SettingField field, const ReadBackSetting& setting);

  // The copy into `settings` when the chain ended well.
  ReadBackResult CommitTo(ControllerSettingsRecord& settings);

 private:
  ReadBackLink& link_;
  ControllerSettingsRecord next_;
  ReadBackResult result_;
  std::optional<double> scale_;  // none: the source has no scale (a logic channel)
  double offset_ = 0;
};

// Every setting of the current trigger method, then the trigger holdoff.
ReadBackResult ReadTriggerMethod(ReadBackLink& link, ControllerSettingsRecord& settings);
// One alternation channel's settings of its trig type (channelSel 1 is CH1, any other value CH2).
ReadBackResult ReadAltTrigType(ReadBackLink& link, ControllerSettingsRecord& settings, std::uint8_t channelSel);
// Both channels' on one chain, CH1 first: the alternation method's read-back.
ReadBackResult ReadAltTrigTypes(ReadBackLink& link, ControllerSettingsRecord& settings);
// The delay.
ReadBackResult ReadTimeBaseDelay(ReadBackLink& link, ControllerSettingsRecord& settings);
// The same as a step of a longer chain.
void ReadTimeBaseDelay(ReadBackChain& chain);

// The message for a chain that stopped, in the loaded language: what was sent, the setting whose
// reply was no setting, the settings that keep their old values.
QString ReadBackStoppedText(const ReadBackResult& result);
// Tells the user once: nothing when the chain ended well, or when the link has shown a box of its
// own since `messagesBefore` (MessagesShown() when the chain began).
void TellReadBackStopped(const ReadBackResult& result, int messagesBefore);

// A chain on the instrument's link into ControllerSettings that tells the user once when it
// stops (unless the link has told already): the read-backs of the apply rows.
class InstrumentReadBack : public ReadBackChain {
 public:
  explicit InstrumentReadBack(bool afterSend = true);
  // Commits the copy when the chain ended well, else tells; true when committed.
  bool Commit();

 private:
  int messagesBefore_;
};

// The level in divisions as the volts the instrument's level command takes, for a trigger
// source as the instrument names it: divisions x scale - offset, a channel's scale and offset
// asked on `chain` (both must be numbers); EXT and EXT5 fixed; any other source 0.
std::optional<QString> LevelCommandVolts(ReadBackChain& chain, const QString& level, const QString& source);

// ":TRIGGER:ALTERNATION:SOURCE CHANNEL<n>", which every per-channel alternation setting follows,
// and the row's pause after it.
void SendAlternationPrefix(int channel, int pauseMs);
// A time in seconds as the commands take it: TimeToText in capitals ("0.5MS", "-1000000.0NS").
QString CommandTime(double seconds);

// The three on the instrument's link and ControllerSettings, with the message. The delay's also
// rewrites the Time Base / Delay node. True when the chain ended well.
bool GetTriggerMethod();
ReadBackResult GetTriggerAltTrigType(std::uint8_t channelSel);
bool GetTimeBaseParameter();
// ReadAltTrigTypes on the same terms.
bool GetAltTrigTypes();

}  // namespace tv
