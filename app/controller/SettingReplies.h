#pragma once
// The one way an instrument's reply becomes a setting of the controller. Every row, read-back,
// Set Trig to 50%, the setup download, the Volt/Div dialog and the time/div list take their
// replies through ReadSettingReply, which
//   1. cuts the reply at its first CR or LF (CR LF reads as LF) and trims the blanks around it;
//   2. refuses an empty reply, marks of a value out of range ("*", "<", ">"), control characters
//      and bytes beyond ASCII;
//   3. checks it against the forms the instrument answers for the setting (the rule's `fits`);
//   4. turns it into the text its field holds (the rule's `text`);
//   5. checks that text against the form the control-file reader takes for the field, so that no
//      reply ever leads to a control file that cannot be opened again.
// A reply that fails a step is no setting: the caller keeps the field and its tree node, and the
// user is told once, the setting named.

#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>

#include "model/ControllerSettings.h"

namespace tv {

using ReplyWords = std::initializer_list<const char*>;
using SettingField = QString ControllerSettingsRecord::*;

// What a reply may be and the text its field then holds.
struct ReplyRule {
  std::function<bool(const QString&)> fits;
  // None: the reply cannot be made into the field's text.
  std::function<std::optional<QString>(const QString&)> text;
};

enum class ReplyStatus { Setting, NoReply, NoSetting };

struct SettingReply {
  ReplyStatus status = ReplyStatus::NoReply;
  QString text;   // Setting: the field's text
  QString reply;  // the reply cut and trimmed
  bool ok() const { return status == ReplyStatus::Setting; }
};

// `raw` is the reply as the link gave it (none: no reply came). `field` is the field the text is
// for; without one only the reply's own forms are checked.
SettingReply ReadSettingReply(const std::optional<QString>& raw, const ReplyRule& rule, SettingField field = nullptr);

// A display word from one of the instrument's `replies`.
ReplyRule WordRule(ReplyWords replies, QString (*label)(const QString&));
// A plain number, written by `format` (NormTime3, NormVolt, ...).
ReplyRule NumberRule(QString (*format)(const QString&));
// A channel's volts per division: a number above 0, as NormVolt writes it.
ReplyRule ScaleRule();
// A sensitivity: a number as "#0.00div".
ReplyRule SensitivityRule();
// A level in volts as divisions of `scale` from the centre `offset` moves (controller/TriggerLevel.h).
ReplyRule LevelRule(double scale, double offset);
// A reply kept as received when it `fits`.
ReplyRule ReceivedRule(bool (*fits)(const QString&));
// A trigger source; "ACLINE" only where the method has the AC line (`acLine`), shown as its word.
ReplyRule SourceRule(bool acLine);
// The logic threshold: TTL, ECL, CMOS, or a user voltage after a five-character prefix.
ReplyRule ThresholdRule();
// The time-base format: Y-T, X-Y, or SCANNING shown as Roll.
ReplyRule FormatRule();
// A probe ratio (1, 2, 5 ... 1000) as "10X".
ReplyRule ProbeRule();
// The trigger status: STOP, or a state of a running trigger.
ReplyRule RunStateRule();

// A plain decimal number, with an optional sign and exponent, and nothing else.
bool IsNumberReply(const QString& reply);
bool IsOneOf(const QString& reply, ReplyWords words);
// A trigger source: CH1, CH2, EXT, EXT5, ACLINE or a logic channel D0..D15.
bool IsSourceReply(const QString& reply);
bool IsLogicSource(const QString& reply);
bool IsIntegerReply(const QString& reply);
bool IsStandardReply(const QString& reply);
// TTL, ECL, CMOS, or "USER" and one separator before a voltage in volts ("USER 1.5", "USER:-0.25V").
bool IsThresholdReply(const QString& reply);
// Marks of a value out of range ("*", "<", ">"), control characters or bytes beyond ASCII.
bool HasNoValueMarks(const QString& reply);

// The replies each display-word map knows.
extern const ReplyWords kOnOffReplies, kCouplingReplies, kModeReplies, kSlopeReplies, kSweepReplies,
    kConditionReplies, kPolarityReplies, kSyncReplies, kSamplingReplies, kAcquireTypeReplies,
    kDisplayTypeReplies, kGridReplies;

}  // namespace tv
