#pragma once
// The DSO Controller's one settings record: the instrument setup as display words of the
// language in force and value texts with their units. Fields stand in the order in which the
// control file stores them. The four arrays hold 18 texts of which entries 1..16 are used,
// entry i belonging to logic channel D(16 - i); entries 0 and 17 are never read or filed.

#include <QString>
#include <array>

namespace tv {

struct ControllerSettingsRecord {
  QString RunState;
  QString Ch1Display;
  QString Ch1VoltDiv;
  QString Ch1Offset;
  QString Ch1Coupling;
  QString Ch1BwLimit;
  QString Ch1Probe;
  QString Ch1Invert;
  QString Ch2Display;
  QString Ch2VoltDiv;
  QString Ch2Offset;
  QString Ch2Coupling;
  QString Ch2BwLimit;
  QString Ch2Probe;
  QString Ch2Invert;
  QString LaDisplay;
  std::array<QString, 18> LaChannelDisplay;
  std::array<QString, 18> LaChannelPosition;
  QString LaThreshold;
  QString LaGroupHigh;
  QString LaGroupLow;
  QString MathDisplay;
  QString FftDisplay;
  QString TimeDiv;
  QString AltCh1TimeDiv;
  QString AltCh2TimeDiv;
  QString Delay;
  QString AltCh1Delay;
  QString AltCh2Delay;
  QString TriggerHoldoff;
  QString FiledText1;
  QString FiledText2;
  QString TimeFormat;
  QString TriggerMethod;
  QString EdgeSlope;
  QString EdgeSource;
  QString EdgeSweep;
  QString EdgeCoupling;
  QString EdgeSensitivity;
  QString EdgeLevel;
  QString PulseSource;
  QString PulseMode;
  QString PulseWidth;
  QString PulseCoupling;
  QString PulseSensitivity;
  QString PulseLevel;
  QString PulseSweep;
  QString VideoSource;
  QString VideoPolarity;
  QString VideoSync;
  QString VideoStandard;
  QString VideoLine;
  QString VideoSensitivity;
  QString VideoLevel;
  QString SlopeSource;
  QString SlopeMode;
  QString SlopeTime;
  QString SlopeWindow;
  QString SlopeLevelA;
  QString SlopeLevelB;
  QString SlopeCoupling;
  QString SlopeSensitivity;
  QString SlopeSweep;
  QString AltCh1TrigType;
  QString AltCh2TrigType;
  QString AltCh1EdgeSlope;
  QString AltCh1EdgeCoupling;
  QString AltCh1EdgeLevel;
  QString AltCh1EdgeSensitivity;
  QString AltCh1EdgeHoldoff;
  QString AltCh2EdgeSlope;
  QString AltCh2EdgeCoupling;
  QString AltCh2EdgeLevel;
  QString AltCh2EdgeSensitivity;
  QString AltCh2EdgeHoldoff;
  QString AltCh1PulseMode;
  QString AltCh1PulseWidth;
  QString AltCh1PulseCoupling;
  QString AltCh1PulseLevel;
  QString AltCh1PulseSensitivity;
  QString AltCh1PulseHoldoff;
  QString AltCh2PulseMode;
  QString AltCh2PulseWidth;
  QString AltCh2PulseCoupling;
  QString AltCh2PulseLevel;
  QString AltCh2PulseSensitivity;
  QString AltCh2PulseHoldoff;
  QString AltCh1VideoPolarity;
  QString AltCh1VideoSync;
  QString AltCh1VideoStandard;
  QString AltCh1VideoLine;
  QString AltCh1VideoLevel;
  QString AltCh1VideoSensitivity;
  QString AltCh1VideoHoldoff;
  QString AltCh2VideoPolarity;
  QString AltCh2VideoSync;
  QString AltCh2VideoStandard;
  QString AltCh2VideoLine;
  QString AltCh2VideoLevel;
  QString AltCh2VideoSensitivity;
  QString AltCh2VideoHoldoff;
  QString AltCh1SlopeMode;
  QString AltCh1SlopeTime;
  QString AltCh1SlopeWindow;
  QString AltCh1SlopeCoupling;
  QString AltCh1SlopeLevelA;
  QString AltCh1SlopeLevelB;
  QString AltCh1SlopeSensitivity;
  QString AltCh1SlopeHoldoff;
  QString AltCh2SlopeMode;
  QString AltCh2SlopeTime;
  QString AltCh2SlopeWindow;
  QString AltCh2SlopeCoupling;
  QString AltCh2SlopeLevelA;
  QString AltCh2SlopeLevelB;
  QString AltCh2SlopeSensitivity;
  QString AltCh2SlopeHoldoff;
  QString FiledText3;
  std::array<QString, 18> PatternCode;
  QString PatternSweep;
  QString DurationQualifier;
  std::array<QString, 18> DurationCode;
  QString DurationTime;
  QString DurationSweep;
  QString FiledText4;
  QString AcquireMode;
  QString AcquireType;
  QString AcquireAverages;
  QString FiledText5;
  QString FiledText6;
  QString DisplayType;
  QString DisplayPersist;
  QString DisplayGrid;
};

ControllerSettingsRecord& ControllerSettings();

// Number of texts the control file stores after its header: 129 single fields and entries
// 1..16 of the four arrays.
constexpr int kControllerFiledTexts = 193;

// The filed texts of `s` in control-file order (line 2 of the file first).
std::array<QString*, kControllerFiledTexts> ControllerFiledTexts(ControllerSettingsRecord& s);

}  // namespace tv
