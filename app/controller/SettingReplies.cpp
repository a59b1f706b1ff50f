/*
 * Decides whether an instrument's reply is a usable setting and turns it into the text the
 * settings store. ReadSettingReply is the common path: it cuts the raw reply, refuses empty or
 * marked ones, then applies a rule. A rule is a pair of functions, a test of the reply's form and
 * a conversion that runs only after the test has passed, so the conversions can count on that
 * form. The rule builders combine the reply checks at the end with formatting helpers, and keep no
 * state between replies.
 */
#include "controller/SettingReplies.h"

#include <QRegularExpression>
#include <cmath>
#include <vector>

#include "controller/ControlFile.h"
#include "controller/TriggerLevel.h"
#include "text/NormValue.h"
#include "text/StringFunc.h"
#include "text/StringRES.h"

namespace tv {

// The lists hold replies as the instrument spells them. They are compared whole, with case and
// blanks, so "+LESS THAN" fits and "+Less than" does not.
const ReplyWords kOnOffReplies = {"ON", "OFF"};
const ReplyWords kCouplingReplies = {"AC", "DC", "LF", "HF", "GND"};
const ReplyWords kModeReplies = {"EDGE", "PULSE", "VIDEO", "SLOPE", "ALTERNATION", "PATTERN", "DURATION"};
const ReplyWords kSlopeReplies = {"POSITIVE", "NEGATIVE", "ALTERNATION"};
const ReplyWords kSweepReplies = {"AUTO", "NORMAL", "SINGLE"};
const ReplyWords kConditionReplies = {"+LESS THAN",    "-LESS THAN", "+GREATER THAN",
                                     "-GREATER THAN", "+EQUAL",     "-EQUAL"};
const ReplyWords kPolarityReplies = {"POSITIVE", "NEGATIVE"};
const ReplyWords kSyncReplies = {"ALL LINES", "LINE", "ODD FIELD", "EVEN FIELD"};
const ReplyWords kSamplingReplies = {"REAL_TIME", "EQUAL_TIME"};
const ReplyWords kAcquireTypeReplies = {"NORMAL", "PEAKDETECT", "AVERAGE"};
const ReplyWords kDisplayTypeReplies = {"VECTORS", "DOTS"};
const ReplyWords kGridReplies = {"FULL", "HALF", "NONE"};

namespace {

// The reply up to its first CR or LF, blanks trimmed.
QString Cut(const QString& raw) {
  // "CH1\r\nCH2" gives "CH1"; a reply that begins with a line end gives an empty text, which is
  // then refused.
  qsizetype end = 0;
  while (end < raw.size() && raw[end] != u'\r' && raw[end] != u'\n') ++end;
  return raw.left(end).trimmed();
}

std::optional<QString> Same(const QString& reply) { return reply; }

}  // namespace

SettingReply ReadSettingReply(const std::optional<QString>& raw, const ReplyRule& rule, SettingField field) {
  SettingReply out;
  if (!raw) return out;
  // Set before the checks, so each early return below reports a reply that came but is no setting,
  // with the cut reply kept and the text left unset.
  out.status = ReplyStatus::NoSetting;
  out.reply = Cut(*raw);
  if (out.reply.isEmpty() || HasNoValueMarks(out.reply) || !rule.fits(out.reply)) return out;
  const std::optional<QString> text = rule.text(out.reply);
  // A rule can still refuse here by giving no text. The form check is skipped when no field is
  // passed.
  if (!text || (field && !FitsFieldForm(field, *text))) return out;
  out.status = ReplyStatus::Setting;
  out.text = *text;
  return out;
}

// Only the pointers are copied, so the words themselves must outlive the rule, as string literals
// do.
ReplyRule WordRule(ReplyWords replies, QString (*label)(const QString&)) {
  // The list may be a temporary: the rule keeps its own copy.
  std::vector<const char*> words(replies);
  return {[words](const QString& r) {
            for (const char* w : words)
              if (r == QLatin1String(w)) return true;
            return false;
          },
          [label](const QString& r) { return std::optional<QString>(label(r)); }};
}

ReplyRule NumberRule(QString (*format)(const QString&)) {
  return {IsNumberReply, [format](const QString& r) { return std::optional<QString>(format(r)); }};
}

ReplyRule ScaleRule() {
  // A channel has no scale of 0 or below: such a reply is no setting to divide by.
  return {[](const QString& r) { return IsNumberReply(r) && LeadingNumber(r) > 0; },
          [](const QString& r) { return std::optional<QString>(NormVolt(r)); }};
}

ReplyRule SensitivityRule() {
  return {IsNumberReply, [](const QString& r) { return std::optional<QString>(DivisionText(LeadingNumber(r))); }};
}

// Scale and offset are captured by value, so the rule stays valid after the caller's divisor is
// gone.
ReplyRule LevelRule(double scale, double offset) {
  return {IsNumberReply, [scale, offset](const QString& r) -> std::optional<QString> {
            const std::optional<double> div = LevelDivisions(LeadingNumber(r), scale, offset);
            // The form check puts no limit on the exponent, so "1e999" gets this far; a result
            // that is not finite must not become a stored text.
            if (!div || !std::isfinite(*div)) return std::nullopt;
            return DivisionText(*div);
          }};
}

ReplyRule ReceivedRule(bool (*fits)(const QString&)) { return {fits, Same}; }

ReplyRule SourceRule(bool acLine) {
  // With acLine false, ACLINE is refused even though IsSourceReply knows it, for triggers that
  // cannot use that source.
  return {[acLine](const QString& r) { return IsSourceReply(r) && (acLine || r != u"ACLINE"); },
          [](const QString& r) { return std::optional<QString>(AcLineLabel(r)); }};
}

ReplyRule ThresholdRule() { return {IsThresholdReply, LaThresholdText}; }

ReplyRule FormatRule() {
  return {[](const QString& r) { return IsOneOf(r, {"Y-T", "X-Y", "SCANNING"}); },
          [](const QString& r) { return std::optional<QString>(ScanningToRoll(r)); }};
}

ReplyRule ProbeRule() {
  return {[](const QString& r) {
            if (!IsNumberReply(r)) return false;
            // Comparing the value and not the text accepts any spelling of a ratio, such as "10"
            // or "1.0e+01". Exact comparison works because these whole numbers have exact doubles;
            // 20 is not in the list and is refused.
            const double n = LeadingNumber(r);
            for (double ratio : {1, 2, 5, 10, 50, 100, 500, 1000})
              if (n == ratio) return true;
            return false;
          },
          [](const QString& r) { return std::optional<QString>(ProbeRatioText(r)); }};
}

ReplyRule RunStateRule() {
  // The states a trigger reports; all but STOP mean the instrument runs (triggered, armed and
  // waiting, or sweeping on its own), so they are stored as running and an upload leaves it so.
  return WordRule({"RUN", "STOP", "T'D", "WAIT", "AUTO"}, [](const QString& r) {
    return Strings().StateWords[r == QLatin1String("STOP") ? StopWord : RunWord];
  });
}

// By hand rather than by a pattern: every read-back step asks it.
bool IsNumberReply(const QString& reply) {
  // One pass with i as the position: "-1.50e-02" takes the sign, 1 + 2 mantissa digits, then the
  // signed exponent, and ends at n.
  const qsizetype n = reply.size();
  qsizetype i = 0;
  // Moves i past the digits and returns how many there were; the callers need the count to refuse
  // an empty part.
  const auto digits = [&] {
    const qsizetype from = i;
    while (i < n && reply[i] >= u'0' && reply[i] <= u'9') ++i;
    return i - from;
  };
  if (i < n && (reply[i] == u'+' || reply[i] == u'-')) ++i;
  qsizetype mantissa = digits();
  if (i < n && reply[i] == u'.') {
    ++i;
    mantissa += digits();
  }
  // One digit on either side of the point is enough: "5." and ".5" pass, while ".", "+" and an
  // empty reply stop here.
  if (mantissa == 0) return false;
  if (i < n && (reply[i] == u'e' || reply[i] == u'E')) {
    ++i;
    if (i < n && (reply[i] == u'+' || reply[i] == u'-')) ++i;
    if (digits() == 0) return false;
  }
  // Anything left over refuses the reply, so "3V" is no number; a unit has to be removed first, as
  // IsThresholdReply does.
  return i == n;
}

bool IsOneOf(const QString& reply, ReplyWords words) {
  for (const char* w : words)
    if (reply == QLatin1String(w)) return true;
  return false;
}

bool IsLogicSource(const QString& reply) {
  // D0 to D15. The pattern is anchored at both ends, so D16 and D05 do not match on their first
  // digit alone.
  static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("D(\\d|1[0-5])")));
  return re.match(reply).hasMatch();
}

bool IsSourceReply(const QString& reply) {
  return IsOneOf(reply, {"CH1", "CH2", "EXT", "EXT5", "ACLINE"}) || IsLogicSource(reply);
}

bool IsIntegerReply(const QString& reply) {
  // Nine digits at most keep the value within a 32-bit int; a leading plus is refused.
  static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("-?\\d{1,9}")));
  return re.match(reply).hasMatch();
}

bool IsStandardReply(const QString& reply) { return reply == u"NTSC" || reply == u"PAL/SECAM"; }

bool IsThresholdReply(const QString& reply) {
  if (IsOneOf(reply, {"TTL", "ECL", "CMOS"})) return true;
  // The size test comes first because reply[4] must exist. "USER 1.5V" has a blank at index 4,
  // leaves "1.5V" and, without its unit, the number 1.5; "USER1.5" has no separator and is
  // refused.
  if (reply.size() < 6 || !reply.startsWith(QLatin1String("USER"), Qt::CaseInsensitive) ||
      reply[4].isLetterOrNumber())
    return false;
  // The voltage in volts, its unit written or not (the number alone is read).
  QString volts = reply.mid(5).trimmed();
  if (volts.endsWith(u'V')) volts.chop(1);
  return IsNumberReply(volts);
}

bool HasNoValueMarks(const QString& reply) {
  // A single such character refuses the whole reply. Line ends and outer blanks do no harm in
  // ReadSettingReply, because Cut has removed them before this test.
  for (QChar c : reply)
    if (c == u'*' || c == u'<' || c == u'>' || c.unicode() < 0x20 || c.unicode() >= 0x7f) return true;
  return false;
}

}  // namespace tv
