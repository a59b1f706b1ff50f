#pragma once
// Process-wide vocabularies of the current language: message-box texts, the display words of
// instrument states, the controller tree captions, the measurement names, the default sheet name
// and the Data Browser's root text. Loaders fill them for a language index (0 Chinese,
// 1 English, anything else changes nothing).

#include <QString>
#include <array>

namespace tv {

// Names of the StateWords entries.
enum StateWord : int {
  RunWord = 0,
  StopWord = 1,
  OnWord = 2,
  OffWord = 3,
  UserWord = 4,
  EdgeWord = 5,
  PulseWord = 6,
  VideoWord = 7,
  SlopeWord = 8,
  AlternativeWord = 9,
  PatternWord = 10,
  DurationWord = 11,
  AcLineWord = 12,
  AcWord = 13,
  DcWord = 14,
  LfWord = 15,
  HfWord = 16,
  GndWord = 17,
  AutoWord = 18,
  NormalWord = 19,
  SingleWord = 20,
  RisingWord = 21,
  FallingWord = 22,
  BothEdgesWord = 23,
  PulseLessPlusWord = 24,
  PulseLessMinusWord = 25,
  PulseGreaterPlusWord = 26,
  PulseGreaterMinusWord = 27,
  PulseEqualPlusWord = 28,
  PulseEqualMinusWord = 29,
  PositiveWord = 30,
  NegativeWord = 31,
  AllLinesWord = 32,
  LineWord = 33,
  OddFieldWord = 34,
  EvenFieldWord = 35,
  SlopeLessPlusWord = 36,
  SlopeLessMinusWord = 37,
  SlopeGreaterPlusWord = 38,
  SlopeGreaterMinusWord = 39,
  SlopeEqualPlusWord = 40,
  SlopeEqualMinusWord = 41,
  LessThanWord = 42,
  GreaterThanWord = 43,
  EqualWord = 44,
  RealTimeWord = 45,
  EqualTimeWord = 46,
  AcquireNormalWord = 47,
  PeakDetectWord = 48,
  AverageWord = 49,
  VectorsWord = 50,
  DotsWord = 51,
  FullWord = 52,
  HalfWord = 53,
  NoneWord = 54,
};

constexpr int kMessageCount = 35;
constexpr int kStateWordCount = 55;
constexpr int kTreeLabelCount = 84;
constexpr int kMeasureNameCount = 18;

struct StringTables {
  std::array<QString, kMessageCount> MessageTexts;
  std::array<QString, kStateWordCount> StateWords;
  std::array<QString, kTreeLabelCount> TreeLabels;
  std::array<QString, kMeasureNameCount> MeasureNames;
  QString UntitledName;
  QString DataSheetRootText;
};

// The one instance of the tables.
StringTables& Strings();

void LoadMessages(int language);
void LoadStateLabels(int language);
void LoadTreeLabels(int language);
void LoadMeasureNames(int language);

// The state word `w` of a given language (0 Chinese, 1 English), whatever language is loaded;
// empty for any other language. Readers of stored texts use it to recognise both languages.
QString StateWordOf(int language, StateWord w);

}  // namespace tv
