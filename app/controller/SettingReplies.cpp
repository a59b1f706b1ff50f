#include "controller/SettingReplies.h"

#include <QRegularExpression>

namespace tv {

const ReplyWords kOnOffReplies = {"ON", "OFF"};
const ReplyWords kCouplingReplies = {"AC", "DC", "LF", "HF", "GND"};
const ReplyWords kModeReplies = {"EDGE", "PULSE", "VIDEO", "SLOPE", "ALTERNATION", "PATTERN", "DURATION"};
const ReplyWords kSlopeReplies = {"POSITIVE", "NEGATIVE", "ALTERNATION"};
const ReplyWords kSweepReplies = {"AUTO", "NORMAL", "SINGLE"};
const ReplyWords kConditionReplies = {"+LESS THAN",    "-LESS THAN", "+GREATER THAN",
                                     "-GREATER THAN", "+EQUAL",     "-EQUAL"};
const ReplyWords kPolarityReplies = {"POSITIVE", "NEGATIVE"};
const ReplyWords kSyncReplies = {"ALL LINES", "LINE", "ODD FIELD", "EVEN FIELD"};

// By hand rather than by a pattern: every read-back step asks it.
bool IsNumberReply(const QString& reply) {
  const qsizetype n = reply.size();
  qsizetype i = 0;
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
  if (mantissa == 0) return false;
  if (i < n && (reply[i] == u'e' || reply[i] == u'E')) {
    ++i;
    if (i < n && (reply[i] == u'+' || reply[i] == u'-')) ++i;
    if (digits() == 0) return false;
  }
  return i == n;
}

bool IsOneOf(const QString& reply, ReplyWords words) {
  for (const char* w : words)
    if (reply == QLatin1String(w)) return true;
  return false;
}

bool IsLogicSource(const QString& reply) {
  static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("D(\\d|1[0-5])")));
  return re.match(reply).hasMatch();
}

bool IsSourceReply(const QString& reply) {
  return IsOneOf(reply, {"CH1", "CH2", "EXT", "EXT5", "ACLINE"}) || IsLogicSource(reply);
}

bool IsIntegerReply(const QString& reply) {
  static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("-?\\d{1,9}")));
  return re.match(reply).hasMatch();
}

bool IsStandardReply(const QString& reply) { return reply == u"NTSC" || reply == u"PAL/SECAM"; }

bool HasNoValueMarks(const QString& reply) {
  for (QChar c : reply)
    if (c == u'*' || c == u'<' || c == u'>' || c.unicode() < 0x20 || c.unicode() >= 0x7f) return true;
  return false;
}

}  // namespace tv
