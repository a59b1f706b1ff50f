// Display words to instrument keywords and replies back to words, in both languages, with each
// map's fallback; words of the other language still give their own keyword.
#include <gtest/gtest.h>

#include "support/QStringPrinter.h"
#include "text/StringFunc.h"
#include "text/StringRES.h"

namespace {

using namespace tv;

// Puts both label tables into one language, 1 for English and 0 for Chinese. The label functions
// answer in the language loaded last, so each test calls this before it expects a label.
void Load(int language) {
  LoadStateLabels(language);
  LoadTreeLabels(language);
}

// One pair of maps to check. The order of rows carries meaning: the last row is what both
// functions give for unknown input, and replies[i] belongs to rows[i]. Keyword and reply are kept
// apart because they can differ, as with RTIME, which is answered by REAL_TIME.
struct MapCase {
  const char* name;
  QString (*keyword)(const QString&);
  QString (*label)(const QString&);
  std::vector<std::pair<StateWord, const char*>> rows;  // word and keyword, fallback last
  std::vector<const char*> replies;                      // reply of each row but the last
};

// Rows name their words by StateWord index and not by text, so one table serves both languages. A
// new row must go before the fallback row, with its reply at the same position in replies.
const std::vector<MapCase>& Maps() {
  static const std::vector<MapCase> maps = {
      {"run", RunStateCommand, RunStateLabel, {{RunWord, ":RUN"}, {StopWord, ":STOP"}}, {"RUN"}},
      {"onoff", OnOffKeyword, OnOffLabel, {{OnWord, "ON"}, {OffWord, "OFF"}}, {"ON"}},
      {"sampling", SamplingKeyword, SamplingLabel, {{RealTimeWord, "RTIME"}, {EqualTimeWord, "ETIME"}}, {"REAL_TIME"}},
      {"acquire", AcquireTypeKeyword, AcquireTypeLabel,
       {{AcquireNormalWord, "NORMAL"}, {PeakDetectWord, "PEAKDETECT"}, {AverageWord, "AVERAGE"}},
       {"NORMAL", "PEAKDETECT"}},
      {"display", DisplayTypeKeyword, DisplayTypeLabel, {{VectorsWord, "VECTORS"}, {DotsWord, "DOTS"}}, {"VECTORS"}},
      {"grid", GridKeyword, GridLabel, {{FullWord, "FULL"}, {HalfWord, "HALF"}, {NoneWord, "NONE"}}, {"FULL", "HALF"}},
      {"method", TriggerModeKeyword, TriggerModeLabel,
       {{EdgeWord, "EDGE"}, {PulseWord, "PULSE"}, {VideoWord, "VIDEO"}, {SlopeWord, "SLOPE"},
        {AlternativeWord, "ALTERNATION"}, {PatternWord, "PATTERN"}, {DurationWord, "DURATION"}},
       {"EDGE", "PULSE", "VIDEO", "SLOPE", "ALTERNATION", "PATTERN"}},
      {"coupling", CouplingKeyword, CouplingLabel,
       {{AcWord, "AC"}, {DcWord, "DC"}, {LfWord, "LF"}, {HfWord, "HF"}, {GndWord, "GND"}},
       {"AC", "DC", "LF", "HF"}},
      {"slope", EdgeSlopeKeyword, EdgeSlopeLabel,
       {{RisingWord, "POSITIVE"}, {FallingWord, "NEGATIVE"}, {BothEdgesWord, "ALTERNATION"}},
       {"POSITIVE", "NEGATIVE"}},
      {"pulse", PulseConditionKeyword, PulseConditionLabel,
       {{PulseLessPlusWord, "+LESSTHAN"}, {PulseLessMinusWord, "-LESSTHAN"}, {PulseGreaterPlusWord, "+GREATERTHAN"},
        {PulseGreaterMinusWord, "-GREATERTHAN"}, {PulseEqualPlusWord, "+EQUAL"}, {PulseEqualMinusWord, "-EQUAL"}},
       {"+LESS THAN", "-LESS THAN", "+GREATER THAN", "-GREATER THAN", "+EQUAL"}},
      {"slopecond", SlopeConditionKeyword, SlopeConditionLabel,
       {{SlopeLessPlusWord, "+LESSTHAN"}, {SlopeLessMinusWord, "-LESSTHAN"}, {SlopeGreaterPlusWord, "+GREATERTHAN"},
        {SlopeGreaterMinusWord, "-GREATERTHAN"}, {SlopeEqualPlusWord, "+EQUAL"}, {SlopeEqualMinusWord, "-EQUAL"}},
       {"+LESS THAN", "-LESS THAN", "+GREATER THAN", "-GREATER THAN", "+EQUAL"}},
      {"polarity", PolarityKeyword, PolarityLabel, {{PositiveWord, "POSITIVE"}, {NegativeWord, "NEGATIVE"}}, {"POSITIVE"}},
      {"sync", VideoSyncKeyword, VideoSyncLabel,
       {{AllLinesWord, "ALLlines"}, {LineWord, "LINE"}, {OddFieldWord, "ODDfield"}, {EvenFieldWord, "EVENfield"}},
       {"ALL LINES", "LINE", "ODD FIELD"}},
      {"duration", DurationConditionKeyword, DurationConditionLabel,
       {{LessThanWord, "LESSTHAN"}, {GreaterThanWord, "GREATERTHAN"}, {EqualWord, "EQUAL"}},
       {"LESS THAN", "GREATER THAN"}},
  };
  return maps;
}

// Walks each map in each language: word to keyword, reply to word, then inputs that match nothing.
// The failure text gives the map's name and the row's index.
TEST(KeywordMaps, EveryRowBothDirectionsBothLanguages) {
  for (int language : {1, 0}) {
    Load(language);
    for (const MapCase& m : Maps()) {
      const StateWord fallback = m.rows.back().first;
      for (std::size_t i = 0; i < m.rows.size(); ++i) {
        const auto& [word, keyword] = m.rows[i];
        // The word of either language gives the row's keyword, whatever is loaded.
        EXPECT_EQ(m.keyword(StateWordOf(language, word)), keyword) << m.name << " " << i;
        // 1 - language turns 1 into 0 and 0 into 1, so this works only while the loop runs over
        // those two languages.
        EXPECT_EQ(m.keyword(StateWordOf(1 - language, word)), keyword) << m.name << " other " << i;
        // replies is one shorter than rows, so the last row's label is checked only as the
        // fallback. For acquire, i = 2 (AverageWord) is skipped here.
        if (i < m.replies.size()) {
          EXPECT_EQ(m.label(m.replies[i]), Strings().StateWords[word]) << m.name << " " << i;
        }
      }
      // Anything else: the last row in both directions; replies are exact and cut.
      const char* lastKeyword = m.rows.back().second;
      // " ON" and "on" show that words are matched without trimming or case folding: OnOffKeyword
      // gives OFF for both.
      for (const char* other : {"", "xyz", " ON", "on"}) EXPECT_EQ(m.keyword(other), lastKeyword) << m.name;
      for (const char* other : {"", "nonsense"}) EXPECT_EQ(m.label(other), Strings().StateWords[fallback]) << m.name;
      // The first reply stands for the others, and the guard keeps replies[0] valid. That reply
      // must not belong to the fallback row, or the two checks below would pass without proving
      // anything.
      if (!m.replies.empty()) {
        // A reply with its line end still attached is not recognised, so "RUN\n" gives the word
        // for stop. Callers have to cut the line end first.
        EXPECT_EQ(m.label(QString(m.replies[0]) + "\n"), Strings().StateWords[fallback]) << m.name;
        EXPECT_EQ(m.label(QString(m.replies[0]).toLower()), Strings().StateWords[fallback]) << m.name;
      }
    }
  }
}

// Literal texts for a few rows. The table test compares labels with Strings() itself, so a wrong
// word in the tables would show up only here.
TEST(KeywordMaps, PartExamples) {
  Load(0);
  EXPECT_EQ(OnOffKeyword(QString::fromUtf8("打开")), "ON");
  // A word left in English by a switch to Chinese still turns the state on.
  EXPECT_EQ(OnOffKeyword("ON"), "ON");
  // ALTERNATION is not in the slope map's replies. It reaches the both-edges word through the
  // fallback, as any unknown reply would.
  EXPECT_EQ(EdgeSlopeLabel("ALTERNATION"), QString::fromUtf8("上升&下降沿"));
  Load(1);
  EXPECT_EQ(OnOffLabel("ON\n"), "OFF");
  EXPECT_EQ(OnOffLabel("ON"), "ON");
  // RTIME is the keyword for real time but not its reply, which is REAL_TIME, so reading it back
  // falls to the last row.
  EXPECT_EQ(SamplingLabel("RTIME"), "EQUAL_TIME");
  EXPECT_EQ(TriggerModeKeyword("ALTERNATIVE"), "ALTERNATION");
  // TV matches none of the trigger mode replies, so the label is that of the last row,
  // DurationWord.
  EXPECT_EQ(TriggerModeLabel("TV"), "DURATION");
  EXPECT_EQ(EdgeSlopeKeyword("RISING"), "POSITIVE");
  // The keyword has no space while the reply is "+LESS THAN", so the keyword read as a reply ends
  // in the last row, -Equal.
  EXPECT_EQ(PulseConditionLabel("+LESSTHAN"), "-Equal");
  EXPECT_EQ(VideoSyncKeyword("ALLlines"), "ALLlines");
  // English "AC" is the coupling in a coupling field.
  EXPECT_EQ(CouplingKeyword("AC"), "AC");
}

// The sweep pair stays out of Maps() because unknown input gives an empty text in both directions
// instead of the last row.
TEST(KeywordMaps, SweepHasNoFallbackWord) {
  for (int language : {1, 0}) {
    Load(language);
    // words and keywords run in parallel: the same index must name the same sweep in both arrays.
    const StateWord words[] = {AutoWord, NormalWord, SingleWord};
    const char* keywords[] = {"AUTO", "NORMAL", "SINGLE"};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(TriggerSweepKeyword(StateWordOf(0, words[i])), keywords[i]);
      EXPECT_EQ(TriggerSweepKeyword(StateWordOf(1, words[i])), keywords[i]);
      EXPECT_EQ(TriggerSweepLabel(keywords[i]), Strings().StateWords[words[i]]);
    }
    // A valid word of another map is unknown here too.
    EXPECT_EQ(TriggerSweepKeyword("EDGE"), "");
    EXPECT_EQ(TriggerSweepKeyword(""), "");
    EXPECT_EQ(TriggerSweepLabel("SINGLE\n"), "");
  }
}

TEST(KeywordMaps, SingleConversions) {
  Load(1);
  QString label = " Y-T ";
  // The argument is trimmed in place, so it has to be a named variable, and the next check sees
  // the change in it.
  EXPECT_EQ(DisplayFormatKeyword(label), "YT");
  EXPECT_EQ(label, "Y-T");
  label = "X-Y";
  EXPECT_EQ(DisplayFormatKeyword(label), "XY");
  label = "Roll";
  // Roll has no test of its own in the result: a label other than Y-T and X-Y, such as the one
  // with a tab below, also gives SCANNING.
  EXPECT_EQ(DisplayFormatKeyword(label), "SCANNING");
  label = "\tY-T";  // only blanks are trimmed
  EXPECT_EQ(DisplayFormatKeyword(label), "SCANNING");

  EXPECT_EQ(ScanningToRoll("SCANNING"), "Roll");
  EXPECT_EQ(ScanningToRoll("Y-T"), "Y-T");
  EXPECT_EQ(VideoStandardKeyword("PAL/SECAM"), "PALSECAM");
  EXPECT_EQ(VideoStandardKeyword("NTSC"), "NTSC");

  // The D inputs lose their first character and the rest follows DIGITAL, so D15 gives DIGITAL15.
  // X goes the same way and leaves nothing after DIGITAL.
  const std::pair<const char*, const char*> sources[] = {
      {"CH1", "CHANNEL1"}, {"CH2", "CHANNEL2"}, {"AC", "ACLINE"}, {"EXT", "EXT"},
      {"EXT5", "EXT5"},    {"D7", "DIGITAL7"},  {"D15", "DIGITAL15"}, {"X", "DIGITAL"}};
  // No row expects "?", so a missing value shows up as a plain mismatch and value_or cannot throw.
  for (const auto& [in, out] : sources) EXPECT_EQ(TriggerSourceKeyword(in).value_or("?"), out) << in;
  EXPECT_FALSE(TriggerSourceKeyword("").has_value());
  EXPECT_EQ(AcLineLabel("ACLINE"), "AC");
  EXPECT_EQ(AcLineLabel("EXT5"), "EXT5");
  Load(0);
  // Both AC-line words give the AC line, whatever language is in force.
  EXPECT_EQ(TriggerSourceKeyword("AC").value_or("?"), "ACLINE");
  EXPECT_EQ(TriggerSourceKeyword(QString::fromUtf8("市电")).value_or("?"), "ACLINE");
  // This is the Chinese word for AC coupling, not for the AC line. As a source it is treated like
  // D7: the first character goes and the second is put after DIGITAL.
  EXPECT_EQ(TriggerSourceKeyword(QString::fromUtf8("交流")).value_or("?"), QString::fromUtf8("DIGITAL流"));
  EXPECT_EQ(AcLineLabel("ACLINE"), QString::fromUtf8("市电"));

  // The ratio is compared as a number, so 10.00 and "10\n" both give 10X. Values outside the
  // listed ratios, such as 20 or 0.5, and texts without a number give 1000X.
  const std::pair<const char*, const char*> probes[] = {
      {"1", "1X"},     {"2", "2X"},        {"5", "5X"},    {"10", "10X"},  {"10.00", "10X"}, {"50", "50X"},
      {"100", "100X"}, {"500", "500X"},    {"1000", "1000X"}, {"20", "1000X"}, {"0.5", "1000X"}, {"", "1000X"},
      {"X", "1000X"},  {"10\n", "10X"}};
  for (const auto& [in, out] : probes) EXPECT_EQ(ProbeRatioText(in), out) << in;
}

TEST(KeywordMaps, ThresholdTextsGuardShortReplies) {
  for (const char* name : {"TTL", "ECL", "CMOS"}) EXPECT_EQ(LaThresholdText(name).value_or("?"), name);
  // The first five characters, "USER ", are cut and the remaining 1.5 is formatted as a voltage.
  EXPECT_EQ(LaThresholdText("USER 1.5").value_or("?"), "1.50V");
  EXPECT_EQ(LaThresholdText("ABCDE").value_or("?"), "0.00uV");  // nothing after the five
  // Four characters are too few for the cut of five, and ABCD is no threshold name, so there is no
  // value.
  EXPECT_FALSE(LaThresholdText("ABCD").has_value());
  EXPECT_FALSE(LaThresholdText("").has_value());
  // The separator after User may be a comma, since the cut goes by length: "-0.25" is left and
  // reads -250mV.
  EXPECT_EQ(UserThresholdText("User,-0.25").value_or("?"), "-250mV");
  EXPECT_EQ(UserThresholdText("TTL").value_or("?"), "TTL");
  // Here a text that does not begin with User comes back unchanged, even a short or empty one.
  // Only User with nothing after it has no value.
  EXPECT_EQ(UserThresholdText("Use").value_or("?"), "Use");
  EXPECT_EQ(UserThresholdText("").value_or("?"), "");
  EXPECT_FALSE(UserThresholdText("User").has_value());
}

}  // namespace
