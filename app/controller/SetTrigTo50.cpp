/*
 * Reads back the trigger levels the instrument holds once it has been told to set them to 50%, and
 * shows them in the tree. The stored trigger method picks a row of one table, or both rows of the
 * alternation table; the rows carry the queries, the record fields and the tree nodes, so reading
 * and showing follow the same data. A level can be stored only when its source's scale and offset
 * are known, so these are settled first. The answers pass through one chain that is committed to
 * the settings at the end, and the nodes are drawn from the settings only if that went well.
 */
#include "controller/SetTrigTo50.h"

#include <optional>
#include <vector>

#include "controller/ApplyControllerItem.h"
#include "controller/SettingReplies.h"
#include "core/UiService.h"
#include "model/ControllerSettings.h"
#include "link/VQ4400Cmd.h"
#include "text/NormValue.h"
#include "text/StringFunc.h"
#include "text/StringRES.h"

namespace tv {
namespace {

using R = ControllerSettingsRecord;

// TreeLabels of the rewritten rows.
enum : int {
  kCh1Caption = 6, kLaCaption = 14, kThresholdCaption = 17, kTriggerCaption = 24, kSourceCaption = 26,
  kLevelCaption = 66, kLevelACaption = 67, kLevelBCaption = 68,
};
constexpr int kSourceNode = 102;
constexpr int kThresholdNode = 356;

// The field is a pointer to member, so the table is tied to no particular record: the chain stores
// through it and ShowLevels reads through it.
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
  // Only edge takes ACLINE as a source, and only edge and pulse can fall back to the threshold.
  // Pulse and video name the same node, 262, which works because just the row of the current
  // method is shown.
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

// Edge, pulse and video share levelNode, since a channel has one trigger type at a time; slope has
// two levels and uses the A and B nodes instead.
struct AltChannel {
  const char* select;
  int n;
  QString R::*type;
  QString R::*edge, R::*pulse, R::*video, R::*slopeA, R::*slopeB;
  int levelNode, levelANode, levelBNode;
};

const AltChannel kAlt[2] = {
    {":TRIGGER:ALTERNATION:SOURCE CHANNEL1", 1, &R::AltCh1TrigType, &R::AltCh1EdgeLevel, &R::AltCh1PulseLevel,
     &R::AltCh1VideoLevel, &R::AltCh1SlopeLevelA, &R::AltCh1SlopeLevelB, 563, 595, 627},
    {":TRIGGER:ALTERNATION:SOURCE CHANNEL2", 2, &R::AltCh2TrigType, &R::AltCh2EdgeLevel, &R::AltCh2PulseLevel,
     &R::AltCh2VideoLevel, &R::AltCh2SlopeLevelA, &R::AltCh2SlopeLevelB, 564, 596, 628}};

ReadBackSetting Name(int caption) { return ReadBackSetting({kTriggerCaption, caption}); }

// The level's reply in divisions of `divisor` (scale, offset) into its field; without a divisor
// the level cannot be computed: its reply is checked, and the field keeps its text.
void ReadLevel(ReadBackChain& c, const Level& level, const std::optional<std::pair<double, double>>& divisor,
               const ReadBackSetting& name) {
  const QString query = QString::fromLatin1(level.query);
  if (divisor) c.Read(query, LevelRule(divisor->first, divisor->second), level.field, name);
  else c.Ask(query, ReceivedRule(IsNumberReply), name);
}

// A channel's scale and offset (`channel` 1 or 2), as numbers.
std::optional<std::pair<double, double>> ChannelDivisor(ReadBackChain& c, int channel) {
  // Scale and offset come as a pair or not at all; without them the caller's levels are checked
  // but not stored.
  const auto so = c.AskScaleOffset(channel);
  if (!so) return std::nullopt;
  return std::make_pair(LeadingNumber(so->first), LeadingNumber(so->second));
}

void ReadMethod(ReadBackChain& c, const MethodLevels& m) {
  // The tests below use the raw reply and not the stored text, because SourceRule passes the text
  // through AcLineLabel. A failed read leaves the source empty, which matches no name and so gets
  // no divisor.
  const auto r = c.Read(QString::fromLatin1(m.sourceQuery), SourceRule(m.acLineWord), m.source, Name(kSourceCaption));
  const QString source = r ? r->reply : QString();
  const bool analog = source == u"CH1" || source == u"CH2" || source == u"EXT" || source == u"EXT5";
  // Without the test of r, the empty source of a failed read would count as a logic channel. For
  // the edge trigger, D3 asks for the threshold and returns here, while ACLINE goes on without a
  // divisor.
  if (r && m.threshold && !analog && source != u"ACLINE") {
    // A logic channel triggers at the threshold: the level fields stay as they are.
    c.Read(QStringLiteral(":LA:THRESHOLD?"), ThresholdRule(), &R::LaThreshold,
           ReadBackSetting({kLaCaption, kThresholdCaption}));
    return;
  }
  std::optional<std::pair<double, double>> divisor;
  // A channel has to be asked for its scale and offset. The external inputs have fixed ones, 0.2
  // for EXT and 1.0 for EXT5 with offset 0, and need no query.
  if (source == u"CH1" || source == u"CH2") divisor = ChannelDivisor(c, source == u"CH1" ? 1 : 2);
  else if (source == u"EXT") divisor = std::make_pair(0.2, 0.0);
  else if (source == u"EXT5") divisor = std::make_pair(1.0, 0.0);
  for (const Level& level : m.levels) {
    // Named also when the chain stopped before it: the field keeps its old value then.
    if (!c.ok()) c.Keep(Name(level.caption));
    ReadLevel(c, level, divisor, Name(level.caption));
  }
}

void ReadAlternation(ReadBackChain& c, const R& s) {
  const auto& words = Strings().StateWords;
  for (const AltChannel& a : kAlt) {
    // The channel's caption follows from its number: channel 1 gives 6 + 1 - 1 = 6, channel 2
    // gives 7.
    const auto name = [&](int caption) { return ReadBackSetting({kTriggerCaption, kCh1Caption + a.n - 1, caption}); };
    // The level queries have the same text for both channels, so the channel must be selected
    // before they are sent.
    c.Send(QString::fromLatin1(a.select), name(kSourceCaption));
    const auto divisor = ChannelDivisor(c, a.n);
    // The type is taken from the stored settings, not asked for. One that matches none of the four
    // words leaves the list empty, and only the channel's scale and offset are read.
    const QString type = s.*a.type;
    std::vector<Level> levels;
    if (type == words[EdgeWord]) levels = {{":TRIGGER:ALTERNATION:EDGE:LEVEL?", a.edge, a.levelNode, kLevelCaption}};
    else if (type == words[PulseWord])
      levels = {{":TRIGGER:ALTERNATION:PULSE:LEVEL?", a.pulse, a.levelNode, kLevelCaption}};
    else if (type == words[VideoWord])
      levels = {{":TRIGGER:ALTERNATION:VIDEO:LEVEL?", a.video, a.levelNode, kLevelCaption}};
    else if (type == words[SlopeWord])
      levels = {{":TRIGGER:ALTERNATION:SLOPE:LEVELA?", a.slopeA, a.levelANode, kLevelACaption},
                {":TRIGGER:ALTERNATION:SLOPE:LEVELB?", a.slopeB, a.levelBNode, kLevelBCaption}};
    for (const Level& level : levels) {
      if (!c.ok()) c.Keep(name(level.caption));
      ReadLevel(c, level, divisor, name(level.caption));
    }
  }
}

// The level nodes of the method (and its source's), or of both alternation channels, from `s`.
void ShowLevels(const R& s) {
  const auto& words = Strings().StateWords;
  for (const MethodLevels& m : Methods()) {
    if (s.TriggerMethod != words[m.method]) continue;
    ShowNode(kSourceNode, kSourceCaption, s.*m.source);
    for (const Level& level : m.levels) ShowNode(level.node, level.caption, s.*level.field);
    ShowNode(kThresholdNode, kThresholdCaption, s.LaThreshold);
  }
  // The alternation method has no row in Methods(), so the loop above has drawn nothing for it.
  if (s.TriggerMethod != words[AlternativeWord]) return;
  for (const AltChannel& a : kAlt) {
    const QString type = s.*a.type;
    if (type == words[EdgeWord]) ShowNode(a.levelNode, kLevelCaption, s.*a.edge);
    else if (type == words[PulseWord]) ShowNode(a.levelNode, kLevelCaption, s.*a.pulse);
    else if (type == words[VideoWord]) ShowNode(a.levelNode, kLevelCaption, s.*a.video);
    else if (type == words[SlopeWord]) {
      ShowNode(a.levelANode, kLevelACaption, s.*a.slopeA);
      ShowNode(a.levelBNode, kLevelBCaption, s.*a.slopeB);
    }
  }
}

}  // namespace

ReadBackResult ReadTrigTo50(ReadBackLink& link, ControllerSettingsRecord& settings) {
  ReadBackChain c(link, settings);
  // The record holds the method as a word of StateWords, so it is compared with that table and not
  // with a reply such as EDGE. A method without a row asks nothing.
  const QString method = settings.TriggerMethod;
  const auto& words = Strings().StateWords;
  for (const MethodLevels& m : Methods())
    if (method == words[m.method]) ReadMethod(c, m);
  if (method == words[AlternativeWord]) ReadAlternation(c, settings);
  return c.CommitTo(settings);
}

void SetTrigTo50() {
  SendCommand(QStringLiteral(":TRIG%50"));
  // Counted after the command and before the read-back, so that TellReadBackStopped can tell
  // whether the read-back itself has already shown a message.
  const int before = MessagesShown();
  const ReadBackResult r = ReadTrigTo50(InstrumentReadBackLink(), ControllerSettings());
  TellReadBackStopped(r, before);
  if (r.ok) ShowLevels(ControllerSettings());
}

}  // namespace tv
