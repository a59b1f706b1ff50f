#pragma once
// Conversions between the instrument's texts and the program's: display words and instrument
// keywords, trigger level, pattern and probe conversions, reply parsers, unit entries, command
// texts, screen points and knob steps.

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QObject;
class QWidget;

namespace tv {

struct ControllerSettingsRecord;

// ---- Display words and instrument keywords -------------------------------------------------
// A word-to-keyword map recognises the display words of both languages, so a word stored before
// a language switch still gives its own keyword; anything else gives the last keyword of the map.
// A reply-to-word map gives the word of the language in force.
QString RunStateCommand(const QString& word);   // ":RUN" / ":STOP", a whole command
QString OnOffKeyword(const QString& word);
QString SamplingKeyword(const QString& word);
QString AcquireTypeKeyword(const QString& word);
QString DisplayTypeKeyword(const QString& word);
QString GridKeyword(const QString& word);
QString TriggerModeKeyword(const QString& word);
QString TriggerSweepKeyword(const QString& word);  // empty text for any other word
QString CouplingKeyword(const QString& word);
QString EdgeSlopeKeyword(const QString& word);
QString PulseConditionKeyword(const QString& word);
QString SlopeConditionKeyword(const QString& word);
QString PolarityKeyword(const QString& word);
QString VideoSyncKeyword(const QString& word);
QString DurationConditionKeyword(const QString& word);

QString RunStateLabel(const QString& reply);
QString OnOffLabel(const QString& reply);
QString SamplingLabel(const QString& reply);
QString AcquireTypeLabel(const QString& reply);
QString DisplayTypeLabel(const QString& reply);
QString GridLabel(const QString& reply);
QString TriggerModeLabel(const QString& reply);
QString TriggerSweepLabel(const QString& reply);  // empty text for any other reply
QString CouplingLabel(const QString& reply);
QString EdgeSlopeLabel(const QString& reply);
QString PulseConditionLabel(const QString& reply);
QString SlopeConditionLabel(const QString& reply);
QString PolarityLabel(const QString& reply);
QString VideoSyncLabel(const QString& reply);
QString DurationConditionLabel(const QString& reply);

// Trims the blanks around `label` in place, then "YT", "XY" or "SCANNING".
QString DisplayFormatKeyword(QString& label);
QString ScanningToRoll(const QString& reply);
// "CHANNEL1", "CHANNEL2", "ACLINE", "EXT", "EXT5" or "DIGITAL" and the label less its first
// character; no keyword for an empty label (the caller skips its step).
std::optional<QString> TriggerSourceKeyword(const QString& label);
QString AcLineLabel(const QString& reply);
QString VideoStandardKeyword(const QString& label);
QString ProbeRatioText(const QString& reply);
// ECL, CMOS and TTL unchanged, any other reply less its first five characters as a voltage; no
// text for a shorter reply (the caller keeps the setting).
std::optional<QString> LaThresholdText(const QString& reply);
// A reply that starts with "User" less its first five characters as a voltage, any other reply
// unchanged; no text for the bare "User".
std::optional<QString> UserThresholdText(const QString& reply);

// ---- Trigger level, pattern, probe and progress --------------------------------------------
// The level in divisions as volts for the instrument's level command, from the scale and offset
// replies of a channel source (empty texts for sources that need no query). LevelToVolts
// (link/TriggerQueries.h) asks the instrument for them.
QString LevelToVoltsFrom(const QString& level, const QString& source, const QString& scaleReply,
                         const QString& offsetReply);

// A tree node of a pattern-code channel and the text it now shows.
struct PatternNodeText {
  int node;  // 32 x item + group of the controller tree
  QString text;
};
// An edge word of a pattern code as the tree caption of the loaded language ("Rising",
// "Falling"): the captions of either language and the instrument's state words ("RISING",
// "FALLING", older files and downloads) are the same edge. Any other code comes back unchanged.
QString PatternCodeCaption(const QString& code);
struct PatternTriggerPlan {
  QString command;
  std::vector<PatternNodeText> nodes;  // channels whose edge was set to don't care
};
// Works out the pattern command for the channel `edgeChannel` (0..15) whose code changed last,
// keeping at most one edge channel (the others become "X" in the record).
PatternTriggerPlan PlanPatternTrigger(ControllerSettingsRecord& settings, int edgeChannel);
void ParsePatternReply(QString& reply, std::array<QString, 18>& codes);
QString VoltsPerDivAtUnity(const QString& voltsPerDiv, const QString& probe);
// "7%" for 7; shown in the Wave window's progress label "LblRefreshValue" and repainted at once.
QString WaveProgressText(int progress);
void ShowWaveProgress(QWidget* waveWindow, int progress);

// ---- Reply parsers -------------------------------------------------------------------------
bool& ParseOk();
QString CutAtLineFeed(const QString& text);
double ParsePercentReply(const QString& reply);
double ParseFrequencyReply(const QString& reply);
double ParseVoltageReply(const QString& reply);
double ParseTimeReply(const QString& reply);
double ParseLargeVoltageReply(const QString& reply);
QString TimeReplyToText(const QString& reply);

// ---- Unit entries and command texts --------------------------------------------------------
struct UnitEntry {
  QString boxText;
  int position = 0;
  QString shown;  // box text followed by the unit word of the position
};
UnitEntry VoltageEntry(double v);
UnitEntry FrequencyEntry(double v);
UnitEntry TimeEntry(double v);
UnitEntry PercentEntry(double v);
// Fill a text box (its "text" property) and a unit list (its "currentIndex") and return the
// shown text with its unit.
QString ShowVoltage(QObject* box, QObject* units, double v);
QString ShowFrequency(QObject* box, QObject* units, double v);
QString ShowTime(QObject* box, QObject* units, double v);
QString ShowPercent(QObject* box, QObject* units, double v);

QString TimeToText(double seconds);
QString VoltageToText(double volts);
QString TimeToPointText(double seconds, const QString& unused = QString());

// ---- Screen points, file times and knob steps ---------------------------------------------
float PointsToValue(std::int16_t points, float scale);
// No points for a zero scale or a result outside the 16-bit range.
std::optional<std::int16_t> ValueToPoints(float value, float scale);
double HexTextToNumber(const QString& text);
struct PicoTime {
  std::uint32_t low = 0;
  std::int32_t high = 0;
};
double PicosecondsToSeconds(const PicoTime& t);
// No result for a value beyond the 32-bit microvolt range.
std::optional<float> StepVoltsPerDiv(float voltsPerDiv, std::int16_t clicks);
std::optional<float> StepVoltsPerDivFine(float voltsPerDiv, std::int16_t clicks);
inline std::optional<float> StepOffset(float voltsPerDiv, std::int16_t clicks) {
  return StepVoltsPerDivFine(voltsPerDiv, clicks);
}
double StepTimebase(double secondsPerDiv, std::int16_t direction);

}  // namespace tv
