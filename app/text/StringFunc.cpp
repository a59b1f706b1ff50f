// Display words and instrument keywords, and the trigger level, pattern, probe and progress
// conversions.
#include "text/StringFunc.h"

#include <QLabel>
#include <QWidget>
#include <cmath>
#include <initializer_list>

#include "model/ControllerSettings.h"
#include "text/NormValue.h"
#include "text/StringRES.h"

namespace tv {

namespace {

// One row of a map: the display word, the keyword a command carries and the reply word the
// instrument answers with (null where the row is the fallback of the reply direction).
struct MapRow {
  StateWord word;
  const char* keyword;
  const char* reply;
};

// A stored word counts as the state's word in either language: a switch translates only some
// fields, and a control file keeps the words of the language it was saved in.
bool IsWord(const QString& text, StateWord w) {
  // The empty text is refused first, so it cannot match an entry that is itself empty in one
  // language.
  return !text.isEmpty() && (text == StateWordOf(1, w) || text == StateWordOf(0, w));
}

QString Loaded(StateWord w) { return Strings().StateWords[w]; }

// The first matching row wins and the last row doubles as the default, so `rows` must hold at
// least one entry. With the run state map, a word found in neither language gives ":STOP".
QString ToKeyword(const QString& word, std::initializer_list<MapRow> rows) {
  for (const MapRow& r : rows)
    if (IsWord(word, r.word)) return QString::fromLatin1(r.keyword);
  return QString::fromLatin1((rows.end() - 1)->keyword);
}

// The comparison is exact, case and line end included: "RUN" with a line feed still on it would
// match no row and fall to the last one. The null test keeps the fallback row out of the
// comparison.
QString ToLabel(const QString& reply, std::initializer_list<MapRow> rows) {
  for (const MapRow& r : rows)
    if (r.reply && reply == QLatin1String(r.reply)) return Loaded(r.word);
  return Loaded((rows.end() - 1)->word);
}

// One row list yields both directions, so keyword and label cannot drift apart. The list arrives
// as __VA_ARGS__ because the preprocessor splits it at the commas inside the braces.
#define TV_MAP_PAIR(Keyword, Label, ...)                                                   \
  QString Keyword##Impl(const QString& w) { return ToKeyword(w, {__VA_ARGS__}); }          \
  QString Label##Impl(const QString& r) { return ToLabel(r, {__VA_ARGS__}); }

// In each map the last row is the one without a reply word, and both directions fall back to it,
// so a new row belongs before it. Keyword and reply may differ, as RTIME and REAL_TIME do, so both
// have to be given.
TV_MAP_PAIR(RunStateCommand, RunStateLabel, {RunWord, ":RUN", "RUN"}, {StopWord, ":STOP", nullptr})
TV_MAP_PAIR(OnOffKeyword, OnOffLabel, {OnWord, "ON", "ON"}, {OffWord, "OFF", nullptr})
TV_MAP_PAIR(SamplingKeyword, SamplingLabel, {RealTimeWord, "RTIME", "REAL_TIME"},
            {EqualTimeWord, "ETIME", nullptr})
TV_MAP_PAIR(AcquireTypeKeyword, AcquireTypeLabel, {AcquireNormalWord, "NORMAL", "NORMAL"},
            {PeakDetectWord, "PEAKDETECT", "PEAKDETECT"}, {AverageWord, "AVERAGE", nullptr})
TV_MAP_PAIR(DisplayTypeKeyword, DisplayTypeLabel, {VectorsWord, "VECTORS", "VECTORS"},
            {DotsWord, "DOTS", nullptr})
TV_MAP_PAIR(GridKeyword, GridLabel, {FullWord, "FULL", "FULL"}, {HalfWord, "HALF", "HALF"},
            {NoneWord, "NONE", nullptr})
TV_MAP_PAIR(TriggerModeKeyword, TriggerModeLabel, {EdgeWord, "EDGE", "EDGE"}, {PulseWord, "PULSE", "PULSE"},
            {VideoWord, "VIDEO", "VIDEO"}, {SlopeWord, "SLOPE", "SLOPE"},
            {AlternativeWord, "ALTERNATION", "ALTERNATION"}, {PatternWord, "PATTERN", "PATTERN"},
            {DurationWord, "DURATION", nullptr})
TV_MAP_PAIR(CouplingKeyword, CouplingLabel, {AcWord, "AC", "AC"}, {DcWord, "DC", "DC"}, {LfWord, "LF", "LF"},
            {HfWord, "HF", "HF"}, {GndWord, "GND", nullptr})
TV_MAP_PAIR(EdgeSlopeKeyword, EdgeSlopeLabel, {RisingWord, "POSITIVE", "POSITIVE"},
            {FallingWord, "NEGATIVE", "NEGATIVE"}, {BothEdgesWord, "ALTERNATION", nullptr})
TV_MAP_PAIR(PulseConditionKeyword, PulseConditionLabel, {PulseLessPlusWord, "+LESSTHAN", "+LESS THAN"},
            {PulseLessMinusWord, "-LESSTHAN", "-LESS THAN"},
            {PulseGreaterPlusWord, "+GREATERTHAN", "+GREATER THAN"},
            {PulseGreaterMinusWord, "-GREATERTHAN", "-GREATER THAN"}, {PulseEqualPlusWord, "+EQUAL", "+EQUAL"},
            {PulseEqualMinusWord, "-EQUAL", nullptr})
TV_MAP_PAIR(SlopeConditionKeyword, SlopeConditionLabel, {SlopeLessPlusWord, "+LESSTHAN", "+LESS THAN"},
            {SlopeLessMinusWord, "-LESSTHAN", "-LESS THAN"},
            {SlopeGreaterPlusWord, "+GREATERTHAN", "+GREATER THAN"},
            {SlopeGreaterMinusWord, "-GREATERTHAN", "-GREATER THAN"}, {SlopeEqualPlusWord, "+EQUAL", "+EQUAL"},
            {SlopeEqualMinusWord, "-EQUAL", nullptr})
TV_MAP_PAIR(PolarityKeyword, PolarityLabel, {PositiveWord, "POSITIVE", "POSITIVE"},
            {NegativeWord, "NEGATIVE", nullptr})
TV_MAP_PAIR(VideoSyncKeyword, VideoSyncLabel, {AllLinesWord, "ALLlines", "ALL LINES"}, {LineWord, "LINE", "LINE"},
            {OddFieldWord, "ODDfield", "ODD FIELD"}, {EvenFieldWord, "EVENfield", nullptr})
TV_MAP_PAIR(DurationConditionKeyword, DurationConditionLabel, {LessThanWord, "LESSTHAN", "LESS THAN"},
            {GreaterThanWord, "GREATERTHAN", "GREATER THAN"}, {EqualWord, "EQUAL", nullptr})
#undef TV_MAP_PAIR

const StateWord kSweepWords[] = {AutoWord, NormalWord, SingleWord};
// Parallel to kSweepWords: the sweep functions use one index for both and a fixed count of 3, so a
// new mode means changing both arrays and both loops.
const char* const kSweepKeywords[] = {"AUTO", "NORMAL", "SINGLE"};

// Blanks (not tabs) around a text, as the trimming of settings texts removes them.
QString TrimBlanks(const QString& text) {
  // QString::trimmed would also remove tabs and line ends. A text of blanks alone ends with b
  // equal to e and comes back empty.
  qsizetype b = 0, e = text.size();
  while (b < e && text[b] == u' ') ++b;
  while (e > b && text[e - 1] == u' ') --e;
  return text.mid(b, e - b);
}

}  // namespace

QString RunStateCommand(const QString& w) { return RunStateCommandImpl(w); }
QString OnOffKeyword(const QString& w) { return OnOffKeywordImpl(w); }
QString SamplingKeyword(const QString& w) { return SamplingKeywordImpl(w); }
QString AcquireTypeKeyword(const QString& w) { return AcquireTypeKeywordImpl(w); }
QString DisplayTypeKeyword(const QString& w) { return DisplayTypeKeywordImpl(w); }
QString GridKeyword(const QString& w) { return GridKeywordImpl(w); }
QString TriggerModeKeyword(const QString& w) { return TriggerModeKeywordImpl(w); }
QString CouplingKeyword(const QString& w) { return CouplingKeywordImpl(w); }
QString EdgeSlopeKeyword(const QString& w) { return EdgeSlopeKeywordImpl(w); }
QString PulseConditionKeyword(const QString& w) { return PulseConditionKeywordImpl(w); }
QString SlopeConditionKeyword(const QString& w) { return SlopeConditionKeywordImpl(w); }
QString PolarityKeyword(const QString& w) { return PolarityKeywordImpl(w); }
QString VideoSyncKeyword(const QString& w) { return VideoSyncKeywordImpl(w); }
QString DurationConditionKeyword(const QString& w) { return DurationConditionKeywordImpl(w); }

QString RunStateLabel(const QString& r) { return RunStateLabelImpl(r); }
QString OnOffLabel(const QString& r) { return OnOffLabelImpl(r); }
QString SamplingLabel(const QString& r) { return SamplingLabelImpl(r); }
QString AcquireTypeLabel(const QString& r) { return AcquireTypeLabelImpl(r); }
QString DisplayTypeLabel(const QString& r) { return DisplayTypeLabelImpl(r); }
QString GridLabel(const QString& r) { return GridLabelImpl(r); }
QString TriggerModeLabel(const QString& r) { return TriggerModeLabelImpl(r); }
QString CouplingLabel(const QString& r) { return CouplingLabelImpl(r); }
QString EdgeSlopeLabel(const QString& r) { return EdgeSlopeLabelImpl(r); }
QString PulseConditionLabel(const QString& r) { return PulseConditionLabelImpl(r); }
QString SlopeConditionLabel(const QString& r) { return SlopeConditionLabelImpl(r); }
QString PolarityLabel(const QString& r) { return PolarityLabelImpl(r); }
QString VideoSyncLabel(const QString& r) { return VideoSyncLabelImpl(r); }
QString DurationConditionLabel(const QString& r) { return DurationConditionLabelImpl(r); }

// The sweep has no fallback word: anything else is the empty text in both directions.
QString TriggerSweepKeyword(const QString& word) {
  for (int i = 0; i < 3; ++i)
    if (IsWord(word, kSweepWords[i])) return QString::fromLatin1(kSweepKeywords[i]);
  return {};
}

QString TriggerSweepLabel(const QString& reply) {
  for (int i = 0; i < 3; ++i)
    if (reply == QLatin1String(kSweepKeywords[i])) return Loaded(kSweepWords[i]);
  return {};
}

// Any label but the two tested becomes SCANNING, including "Roll", the word ScanningToRoll gives
// for that reply.
QString DisplayFormatKeyword(QString& label) {
  label = TrimBlanks(label);
  if (label == u"Y-T") return QStringLiteral("YT");
  if (label == u"X-Y") return QStringLiteral("XY");
  return QStringLiteral("SCANNING");
}

QString ScanningToRoll(const QString& reply) {
  return reply == u"SCANNING" ? QStringLiteral("Roll") : reply;
}

// The named sources have to be tested before the digital fallback, which just drops the first
// character: "D15" gives DIGITAL15, but "CH1" would give DIGITALH1. The AC line label depends on
// the language, so it goes through IsWord.
std::optional<QString> TriggerSourceKeyword(const QString& label) {
  if (label == u"CH1") return QStringLiteral("CHANNEL1");
  if (label == u"CH2") return QStringLiteral("CHANNEL2");
  if (IsWord(label, AcLineWord)) return QStringLiteral("ACLINE");
  if (label == u"EXT") return QStringLiteral("EXT");
  if (label == u"EXT5") return QStringLiteral("EXT5");
  if (label.isEmpty()) return std::nullopt;  // nothing to take the channel number from
  return QStringLiteral("DIGITAL") + label.mid(1);
}

QString AcLineLabel(const QString& reply) { return reply == u"ACLINE" ? Loaded(AcLineWord) : reply; }

QString VideoStandardKeyword(const QString& label) {
  return label == u"PAL/SECAM" ? QStringLiteral("PALSECAM") : label;
}

// Comparing a double with == works because these small whole numbers are exact in binary. A number
// outside the list, such as 20, gives 1000X just as 1000 does.
QString ProbeRatioText(const QString& reply) {
  const double n = LeadingNumber(reply);
  for (int ratio : {1, 2, 5, 10, 50, 100, 500})
    if (n == ratio) return QString::number(ratio) + u'X';
  return QStringLiteral("1000X");
}

std::optional<QString> LaThresholdText(const QString& reply) {
  if (reply == u"ECL" || reply == u"CMOS" || reply == u"TTL") return reply;
  if (reply.size() < 5) return std::nullopt;
  return NormVolt(reply.mid(5));
}

std::optional<QString> UserThresholdText(const QString& reply) {
  if (!reply.startsWith(u"User")) return reply;
  if (reply.size() < 5) return std::nullopt;
  return NormVolt(reply.mid(5));
}

// ---- Trigger level -----------------------------------------------------------------------

QString LevelToVoltsFrom(const QString& level, const QString& source, const QString& scaleReply,
                         const QString& offsetReply) {
  // The result is the level times the volts per division, less the offset: level 2 with scale 0.5
  // and offset 0.3 gives 0.7. EXT and EXT5 have fixed scales and keep the offset 0, so the replies
  // are not looked at for them.
  double scale = 0, offset = 0;
  if (source == u"CH1" || source == u"CH2") {
    scale = LeadingNumber(CutAtLineFeed(scaleReply));
    offset = LeadingNumber(CutAtLineFeed(offsetReply));
  } else if (source == u"EXT") {
    scale = 0.2;
  } else if (source == u"EXT5") {
    scale = 1;
  } else {
    return QStringLiteral("0");
  }
  const double volts = LeadingNumber(level) * scale - offset;
  // A negative zero equals 0, so this swaps it for a plain one, which keeps a minus sign off a
  // zero level. It arises, for example, from a negative level times a zero scale.
  return GeneralNumberText(volts == 0 ? 0.0 : volts, false);
}

// ---- Pattern trigger ---------------------------------------------------------------------

namespace {

enum class Edge { None, Rising, Falling };

// The edge words are the tree captions "Rising" and "Falling" and the state words "RISING" and
// "FALLING"; either language counts.
Edge EdgeOf(const QString& code) {
  if (code.isEmpty()) return Edge::None;
  for (int language : {0, 1}) {
    if (code == TreeLabelOf(language, RisingCodeLabel) || code == StateWordOf(language, RisingWord))
      return Edge::Rising;
    if (code == TreeLabelOf(language, FallingCodeLabel) || code == StateWordOf(language, FallingWord))
      return Edge::Falling;
  }
  return Edge::None;
}

// `e` must be Rising or Falling, as None would be written as falling. Channel 7 rising gives
// "7,1".
QString EdgePart(int channel, Edge e) {
  return QString::number(channel) + (e == Edge::Rising ? QStringLiteral(",1") : QStringLiteral(",0"));
}

// `entry` runs from 1 to 16, and the captions must follow each other in TreeLabels from
// ChannelD15Label on: entry 3 takes the caption two places after it.
QString ChannelNodeText(int entry, const QString& code) {
  return Strings().TreeLabels[ChannelD15Label + entry - 1] + QStringLiteral(" [") + code + u']';
}

}  // namespace

QString PatternCodeCaption(const QString& code) {
  switch (EdgeOf(code)) {
    case Edge::Rising: return Strings().TreeLabels[RisingCodeLabel];
    case Edge::Falling: return Strings().TreeLabels[FallingCodeLabel];
    case Edge::None: break;
  }
  return code;
}

// Changes the record in place in three steps: edge words become captions, surplus edges become X,
// then the codes turn into bits. Entry i of the codes belongs to channel 16 - i, so entry 1 is
// channel 15 and entry 16 is channel 0; entries 0 and 17 are not touched.
PatternTriggerPlan PlanPatternTrigger(ControllerSettingsRecord& s, int n) {
  PatternTriggerPlan plan;
  const bool pattern = IsWord(s.TriggerMethod, PatternWord);
  std::array<QString, 18>& codes = pattern ? s.PatternCode : s.DurationCode;
  // An edge held as the instrument's word is kept as the caption the code list offers.
  for (int i = 1; i <= 16; ++i) {
    const QString caption = PatternCodeCaption(codes[i]);
    if (caption == codes[i]) continue;
    codes[i] = caption;
    if (pattern) plan.nodes.push_back({32 * (i + 4) + 21, ChannelNodeText(i, caption)});
  }

  QString edgePart;
  const bool validChannel = n >= 0 && n <= 15;
  // `n` is checked before it indexes the codes. When it is outside 0..15, or its channel holds no
  // edge, `own` stays None and no other edge is cleared.
  const Edge own = validChannel ? EdgeOf(codes[16 - n]) : Edge::None;
  if (own != Edge::None) {
    // One edge channel only: every other edge becomes don't care.
    for (int i = 1; i <= 16; ++i) {
      if (i == 16 - n || EdgeOf(codes[i]) == Edge::None) continue;
      codes[i] = QStringLiteral("X");
      if (pattern) plan.nodes.push_back({32 * (i + 4) + 21, ChannelNodeText(i, codes[i])});
    }
    edgePart = EdgePart(n, own);
  }

  // H sets the value bit, X clears the mask bit, and L or an edge leaves the value bit 0 and the
  // mask bit 1. With H on channel 0, a rising edge on channel 1 and X elsewhere, the value is 1
  // and the mask 3, so the command ends in "1,3,1,1".
  unsigned value = 0, mask = 0xFFFF;
  for (int bit = 15; bit >= 0; --bit) {
    const QString& code = codes[16 - bit];
    if (code == u"H") {
      value |= 1u << bit;
    } else if (code == u"X") {
      mask &= ~(1u << bit);
    } else if (const Edge e = EdgeOf(code); e != Edge::None && edgePart.isEmpty()) {
      // Reached when the changed channel holds no edge. The bits run down from 15, so the edge on
      // the highest channel is the one sent.
      edgePart = EdgePart(bit, e);
    }
  }
  plan.command = (pattern ? QStringLiteral(":TRIGGER:PATTERN:PATTERN ") : QStringLiteral(":TRIGGER:DURATION:PATTERN ")) +
                 QString::number(value) + u',' + QString::number(mask);
  if (!edgePart.isEmpty()) plan.command += u',' + edgePart;
  return plan;
}

void ParsePatternReply(QString& reply, std::array<QString, 18>& codes) {
  const QStringList parts = reply.split(u',');
  // split gives at least one part even for an empty reply, so last() and parts[0] are valid. The
  // caller's text is cut to its last part even when five or more parts leave the codes alone.
  reply = parts.last();
  if (parts.size() >= 5) return;

  // Whole numbers, kept within a range where every bit test is defined.
  const auto whole = [](const QString& text) {
    const double d = std::nearbyint(LeadingNumber(text));
    // Casting a double beyond the range of long long is undefined; 1e18 lies inside that range.
    return static_cast<long long>(std::fmax(-1e18, std::fmin(1e18, d)));
  };
  const long long value = whole(parts[0]);
  // Bit 16 - i belongs to entry i: value 5 has bits 0 and 2 set and so marks entries 16 and 14
  // with H.
  for (int i = 1; i <= 16; ++i) codes[i] = (value >> (16 - i)) & 1 ? QStringLiteral("H") : QStringLiteral("L");
  // Without a second part the mask is 0, and all sixteen codes end as X.
  const long long mask = parts.size() > 1 ? whole(parts[1]) : 0;
  for (int i = 1; i <= 16; ++i)
    if (!((mask >> (16 - i)) & 1)) codes[i] = QStringLiteral("X");

  if (parts.size() < 3 || parts[2] == u"None" || parts[2].size() < 4) return;
  const long long channel = whole(parts[2].mid(4));
  if (channel < 0 || channel > 15) return;
  const bool rising = parts.size() > 3 && TrimBlanks(parts[3]) == u"Positive";
  // Has to come after the two loops, which have already put H, L or X in this entry. Anything but
  // "Positive", a missing fourth part included, counts as falling.
  codes[16 - channel] = Strings().TreeLabels[rising ? RisingCodeLabel : FallingCodeLabel];
}

// Finds the row whose value in the probe's column has exactly this text and returns its 1X value:
// "100mV" at "10X" is in the row that starts with "10.0mV". Texts are compared, not numbers, so
// "0.1V" would not be found there.
QString VoltsPerDivAtUnity(const QString& voltsPerDiv, const QString& probe) {
  static const char* const kProbes[] = {"2X", "5X", "10X", "50X", "100X", "500X", "1000X"};
  // Row: the value at 1X, then at 2X, 5X, 10X, 50X, 100X, 500X and 1000X.
  static const char* const kTable[][8] = {
      {"1.00mV", "2.00mV", "5.00mV", "10.0mV", "50.0mV", "100mV", "500mV", "1.00V"},
      {"2.00mV", "4.00mV", "10.0mV", "20.0mV", "100mV", "200mV", "1.00V", "2.00V"},
      {"5.00mV", "10.0mV", "25.0mV", "50.0mV", "250mV", "500mV", "2.50V", "5.00V"},
      {"10.0mV", "20.0mV", "50.0mV", "100mV", "500mV", "1.00V", "5.00V", "10.0V"},
      {"20.0mV", "40.0mV", "100mV", "200mV", "1.00V", "2.00V", "10.0V", "20.0V"},
      {"50.0mV", "100mV", "250mV", "500mV", "2.50V", "5.00V", "25.0V", "50.0V"},
      {"100mV", "200mV", "500mV", "1.00V", "5.00V", "10.0V", "50.0V", "100V"},
      {"200mV", "400mV", "1.00V", "2.00V", "10.0V", "20.0V", "100V", "200V"},
      {"500mV", "1.00V", "2.50V", "5.00V", "25.0V", "50.0V", "250V", "500V"},
      {"1.00V", "2.00V", "5.00V", "10.0V", "50.0V", "100V", "500V", "1.00kV"},
      {"2.00V", "4.00V", "10.0V", "20.0V", "100V", "200V", "1000V", "2.00kV"},
      {"5.00V", "10.0V", "25.0V", "50.0V", "250V", "500V", "2500V", "5.00kV"},
  };
  if (probe == u"1X") return voltsPerDiv;
  for (int column = 0; column < 7; ++column) {
    if (probe != QLatin1String(kProbes[column])) continue;
    for (const auto& row : kTable)
      if (voltsPerDiv == QLatin1String(row[column + 1])) return QString::fromLatin1(row[0]);
    // The probe is known but its column does not hold the text. An unknown probe gives the empty
    // text below instead.
    return QStringLiteral("10.0V");
  }
  return {};
}

QString WaveProgressText(int progress) { return QString::number(progress) + u'%'; }

void ShowWaveProgress(QWidget* waveWindow, int progress) {
  if (!waveWindow) return;
  auto* label = waveWindow->findChild<QWidget*>(QStringLiteral("LblRefreshValue"));
  if (!label) return;
  label->setProperty("text", WaveProgressText(progress));
  // repaint() draws before it returns; update() would wait for the event loop, which may not run
  // while the calling code is busy.
  label->repaint();
}

}  // namespace tv
