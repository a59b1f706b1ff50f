#include "controller/SetTrigTo50.h"

#include <optional>
#include <vector>

#include "controller/ApplyControllerItem.h"
#include "model/ControllerSettings.h"
#include "controller/TriggerLevel.h"
#include "link/VQ4400Cmd.h"
#include "text/NormValue.h"
#include "text/StringFunc.h"
#include "text/StringRES.h"

namespace tv {
namespace {

using R = ControllerSettingsRecord;

// TreeLabels of the rewritten rows.
enum : int { kSourceCaption = 26, kThresholdCaption = 17, kLevelCaption = 66, kLevelACaption = 67, kLevelBCaption = 68 };
constexpr int kSourceNode = 102;
constexpr int kThresholdNode = 356;

struct Level {
  const char* query;
  QString R::*field;
  int node;
  int caption;
};

struct MethodLevels {
  StateWord method;
  const char* sourceQuery;
  QString R::*source;
  bool acLineWord;  // the source reply "ACLINE" is shown as the AC-line word
  bool threshold;   // a logic-channel source reads the threshold instead
  std::vector<Level> levels;
};

const std::vector<MethodLevels>& Methods() {
  static const std::vector<MethodLevels> methods = {
      {EdgeWord, ":TRIGGER:EDGE:SOURCE?", &R::EdgeSource, true, true,
       {{":TRIGGER:EDGE:LEVEL?", &R::EdgeLevel, 230, kLevelCaption}}},
      {PulseWord, ":TRIGGER:PULSE:SOURCE?", &R::PulseSource, false, true,
       {{":TRIGGER:PULSE:LEVEL?", &R::PulseLevel, 262, kLevelCaption}}},
      {VideoWord, ":TRIGGER:VIDEO:SOURCE?", &R::VideoSource, false, false,
       {{":TRIGGER:VIDEO:LEVEL?", &R::VideoLevel, 262, kLevelCaption}}},
      {SlopeWord, ":TRIGGER:SLOPE:SOURCE?", &R::SlopeSource, false, false,
       {{":TRIGGER:SLOPE:LEVELA?", &R::SlopeLevelA, 294, kLevelACaption},
        {":TRIGGER:SLOPE:LEVELB?", &R::SlopeLevelB, 326, kLevelBCaption}}},
  };
  return methods;
}

struct AltChannel {
  const char* select;
  const char* channel;  // "CH1" / "CH2"
  QString R::*type;
  QString R::*edge, R::*pulse, R::*video, R::*slopeA, R::*slopeB;
  int levelNode, levelANode, levelBNode;
};

const AltChannel kAlt[2] = {
    {":TRIGGER:ALTERNATION:SOURCE CHANNEL1", "CH1", &R::AltCh1TrigType, &R::AltCh1EdgeLevel, &R::AltCh1PulseLevel,
     &R::AltCh1VideoLevel, &R::AltCh1SlopeLevelA, &R::AltCh1SlopeLevelB, 563, 595, 627},
    {":TRIGGER:ALTERNATION:SOURCE CHANNEL2", "CH2", &R::AltCh2TrigType, &R::AltCh2EdgeLevel, &R::AltCh2PulseLevel,
     &R::AltCh2VideoLevel, &R::AltCh2SlopeLevelA, &R::AltCh2SlopeLevelB, 564, 596, 628}};

// The volts of one division of a source and the offset that moves the screen centre: a channel's
// scale and offset as the instrument answers them (the offset asked right after the scale), the
// fixed scales of the external inputs. Nothing for any other source or a missing answer.
struct Divisor {
  double scale = 0;
  double offset = 0;
};
std::optional<Divisor> SourceDivisor(const QString& source) {
  if (source == u"CH1" || source == u"CH2") {
    const QString channel = source == u"CH1" ? QStringLiteral(":CHANNEL1") : QStringLiteral(":CHANNEL2");
    const std::optional<QString> scale = ReadBackNumber(channel + QStringLiteral(":SCALE?"));
    const std::optional<QString> offset = ReadBackNumber(channel + QStringLiteral(":OFFSET?"));
    if (!scale || !offset) return std::nullopt;
    return Divisor{LeadingNumber(*scale), LeadingNumber(*offset)};
  }
  if (source == u"EXT") return Divisor{0.2, 0};
  if (source == u"EXT5") return Divisor{1, 0};
  return std::nullopt;
}

// Reads a level, stores it in divisions when there is a divisor, and shows the field either way.
void ReadLevel(const Level& level, const std::optional<Divisor>& divisor) {
  R& s = ControllerSettings();
  const std::optional<QString> volts = ReadBackNumber(QString::fromLatin1(level.query));
  if (divisor && volts)
    if (const auto div = LevelDivisions(LeadingNumber(*volts), divisor->scale, divisor->offset))
      s.*level.field = DivisionText(*div);
  StoreAndShow(level.field, level.node, level.caption, s.*level.field);
}

void ReadMethod(const MethodLevels& m) {
  R& s = ControllerSettings();
  const auto& words = Strings().StateWords;
  if (const std::optional<QString> reply = ReadBackReply(QString::fromLatin1(m.sourceQuery)))
    s.*m.source = m.acLineWord ? AcLineLabel(reply->trimmed()) : reply->trimmed();
  const QString source = s.*m.source;
  const bool analog = source == u"CH1" || source == u"CH2" || source == u"EXT" || source == u"EXT5";
  if (m.threshold && !analog && !(m.acLineWord && source == words[AcLineWord])) {
    // A logic channel triggers at the threshold: the level fields stay as they are.
    if (const std::optional<QString> r = ReadBackReply(QStringLiteral(":LA:THRESHOLD?")))
      if (const std::optional<QString> t = LaThresholdText(r->trimmed()))
        StoreAndShow(&R::LaThreshold, kThresholdNode, kThresholdCaption, *t);
    for (const Level& level : m.levels) StoreAndShow(level.field, level.node, level.caption, s.*level.field);
  } else {
    const std::optional<Divisor> divisor = SourceDivisor(source);
    for (const Level& level : m.levels) ReadLevel(level, divisor);
  }
  StoreAndShow(m.source, kSourceNode, kSourceCaption, source);
}

void ReadAlternation() {
  R& s = ControllerSettings();
  const auto& words = Strings().StateWords;
  for (const AltChannel& c : kAlt) {
    SendCommand(QString::fromLatin1(c.select));
    const std::optional<Divisor> divisor = SourceDivisor(QString::fromLatin1(c.channel));
    const QString type = s.*c.type;
    if (type == words[EdgeWord]) {
      ReadLevel({":TRIGGER:ALTERNATION:EDGE:LEVEL?", c.edge, c.levelNode, kLevelCaption}, divisor);
    } else if (type == words[PulseWord]) {
      ReadLevel({":TRIGGER:ALTERNATION:PULSE:LEVEL?", c.pulse, c.levelNode, kLevelCaption}, divisor);
    } else if (type == words[VideoWord]) {
      ReadLevel({":TRIGGER:ALTERNATION:VIDEO:LEVEL?", c.video, c.levelNode, kLevelCaption}, divisor);
    } else if (type == words[SlopeWord]) {
      ReadLevel({":TRIGGER:ALTERNATION:SLOPE:LEVELA?", c.slopeA, c.levelANode, kLevelACaption}, divisor);
      ReadLevel({":TRIGGER:ALTERNATION:SLOPE:LEVELB?", c.slopeB, c.levelBNode, kLevelBCaption}, divisor);
    }
  }
}

}  // namespace

void SetTrigTo50() {
  SendCommand(QStringLiteral(":TRIG%50"));
  const QString method = ControllerSettings().TriggerMethod;
  const auto& words = Strings().StateWords;
  for (const MethodLevels& m : Methods())
    if (method == words[m.method]) return ReadMethod(m);
  if (method == words[AlternativeWord]) ReadAlternation();
}

}  // namespace tv
