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

// 0..34 the instrument family's message table (every text kept as that table words it, slips
// included, with gaps where it has no text), then the program's own messages.
constexpr int kMessageCount = 46;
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

// The same for the other tables: the text of one entry in a given language (0 Chinese,
// 1 English), whatever is loaded; empty for any other language or an index outside the table.
QString MessageTextOf(int language, int index);
QString TreeLabelOf(int language, int index);
QString MeasureNameOf(int language, int index);
QString UntitledNameOf(int language);
QString DataSheetRootTextOf(int language);

// Indexes of MessageTexts the program shows by name.
enum MessageIndex : int {
  MsgDeviceNotFound = 3,
  MsgConnectTitle = 4,
  MsgSystemInfoUnavailable = 6,
  MsgConnectFirst = 7,
  MsgQueryOnly = 8,
  MsgNumberOnly = 9,
  MsgRootNameFixed = 10,
  MsgInvalidZoom = 11,
  MsgSheetFormatInvalid = 12,
  MsgTooManyItems = 13,
  MsgOpenSheetFirst = 14,
  MsgCtrlFormatInvalid = 15,
  MsgUsbConnectFailed = 18,
  MsgUsbInitTitle = 19,
  MsgUsbSendTitle = 20,
  MsgUsbReadTitle = 21,
  MsgUsbTimeout = 22,
  MsgUsbReadFailed = 23,
  MsgInvalidNumeric = 24,
  MsgFileUtilityFail = 25,
  MsgChannelDataInvalid = 26,
  MsgFileFormatError = 27,
  MsgInvalidWaveData = 28,
  MsgRs232InitTitle = 29,
  MsgInvalidPort = 30,
  MsgRs232SendTitle = 31,
  MsgSaveSheetQuestion = 32,
  MsgSaveCtrlQuestion = 33,
  MsgRs232ReadTitle = 35,
  MsgSerialLostSending = 36,   // the line went while a command was being written
  MsgSerialLostWaiting = 37,   // ... while a reply was awaited
  MsgSerialLost = 38,          // ... while nothing was under way
  MsgSerialSendFailed = 39,    // the port refused a command
  MsgSystemReports = 40,       // put before the system's own text of a failure
  MsgTransferRunning = 41,     // a command that waits for the end of a transfer
  MsgFileNotOpened = 42,       // a file that could not be opened for reading
  MsgFileNotSaved = 43,        // a file that could not be written (a save or an export)
  MsgUsbLibraryMissing = 44,   // the USB access library could not be loaded
  MsgDrawLibraryMissing = 45,  // a zoom, plotting or colour library could not be loaded
};

// Indexes of TreeLabels that code names: the pattern codes and the first logic channel caption.
enum TreeLabelIndex : int {
  HighCodeLabel = 40,
  LowCodeLabel = 41,
  DontCareCodeLabel = 42,
  RisingCodeLabel = 43,
  FallingCodeLabel = 44,
  ChannelD15Label = 45,  // 45 + k is channel D(15 - k)
};

}  // namespace tv
