/*
 * Holds the program-wide settings record and lays a record's texts out as one flat list in
 * control-file order. Code that walks the list by index can read or fill the record without
 * knowing its fields, because each entry points at the field itself. The push order below
 * therefore is the file layout: moving, adding or removing one line shifts every text after it.
 */
#include "model/ControllerSettings.h"

#include <vector>


namespace tv {

// The record is built with empty texts on the first call and lives until the program ends; every
// caller gets the same object, so a change made through one reference is seen by all. C++ guards
// the construction against concurrent first calls, but not later reads and writes.
ControllerSettingsRecord& ControllerSettings() {
  static ControllerSettingsRecord record;
  return record;
}

std::array<QString*, kControllerFiledTexts> ControllerFiledTexts(ControllerSettingsRecord& s) {
  std::vector<QString*> out;
  out.reserve(kControllerFiledTexts);
  out.push_back(&s.RunState);
  out.push_back(&s.Ch1Display);
  out.push_back(&s.Ch1VoltDiv);
  out.push_back(&s.Ch1Offset);
  out.push_back(&s.Ch1Coupling);
  out.push_back(&s.Ch1BwLimit);
  out.push_back(&s.Ch1Probe);
  out.push_back(&s.Ch1Invert);
  out.push_back(&s.Ch2Display);
  out.push_back(&s.Ch2VoltDiv);
  out.push_back(&s.Ch2Offset);
  out.push_back(&s.Ch2Coupling);
  out.push_back(&s.Ch2BwLimit);
  out.push_back(&s.Ch2Probe);
  out.push_back(&s.Ch2Invert);
  out.push_back(&s.LaDisplay);
  // Each array goes out whole before the next, not interleaved by channel. The displays take
  // indexes 16 to 31 and the positions 32 to 47; entry 1 (D15) comes first, so D15's display is
  // index 16 and its position index 32.
  for (int i = 1; i <= 16; ++i) out.push_back(&s.LaChannelDisplay[i]);
  for (int i = 1; i <= 16; ++i) out.push_back(&s.LaChannelPosition[i]);
  out.push_back(&s.LaThreshold);
  out.push_back(&s.LaGroupHigh);
  out.push_back(&s.LaGroupLow);
  out.push_back(&s.MathDisplay);
  out.push_back(&s.FftDisplay);
  out.push_back(&s.TimeDiv);
  out.push_back(&s.AltCh1TimeDiv);
  out.push_back(&s.AltCh2TimeDiv);
  out.push_back(&s.Delay);
  out.push_back(&s.AltCh1Delay);
  out.push_back(&s.AltCh2Delay);
  out.push_back(&s.TriggerHoldoff);
  out.push_back(&s.FiledText1);
  out.push_back(&s.FiledText2);
  out.push_back(&s.TimeFormat);
  out.push_back(&s.TriggerMethod);
  out.push_back(&s.EdgeSlope);
  out.push_back(&s.EdgeSource);
  out.push_back(&s.EdgeSweep);
  out.push_back(&s.EdgeCoupling);
  out.push_back(&s.EdgeSensitivity);
  out.push_back(&s.EdgeLevel);
  out.push_back(&s.PulseSource);
  out.push_back(&s.PulseMode);
  out.push_back(&s.PulseWidth);
  out.push_back(&s.PulseCoupling);
  out.push_back(&s.PulseSensitivity);
  out.push_back(&s.PulseLevel);
  out.push_back(&s.PulseSweep);
  out.push_back(&s.VideoSource);
  out.push_back(&s.VideoPolarity);
  out.push_back(&s.VideoSync);
  out.push_back(&s.VideoStandard);
  out.push_back(&s.VideoLine);
  out.push_back(&s.VideoSensitivity);
  out.push_back(&s.VideoLevel);
  out.push_back(&s.SlopeSource);
  out.push_back(&s.SlopeMode);
  out.push_back(&s.SlopeTime);
  out.push_back(&s.SlopeWindow);
  out.push_back(&s.SlopeLevelA);
  out.push_back(&s.SlopeLevelB);
  out.push_back(&s.SlopeCoupling);
  out.push_back(&s.SlopeSensitivity);
  out.push_back(&s.SlopeSweep);
  // From here the order inside a trigger group differs from the main groups above: the slope
  // groups, for example, file coupling before the two levels, and each group ends with its own
  // holdoff. The main order can't be copied here.
  out.push_back(&s.AltCh1TrigType);
  out.push_back(&s.AltCh2TrigType);
  out.push_back(&s.AltCh1EdgeSlope);
  out.push_back(&s.AltCh1EdgeCoupling);
  out.push_back(&s.AltCh1EdgeLevel);
  out.push_back(&s.AltCh1EdgeSensitivity);
  out.push_back(&s.AltCh1EdgeHoldoff);
  out.push_back(&s.AltCh2EdgeSlope);
  out.push_back(&s.AltCh2EdgeCoupling);
  out.push_back(&s.AltCh2EdgeLevel);
  out.push_back(&s.AltCh2EdgeSensitivity);
  out.push_back(&s.AltCh2EdgeHoldoff);
  out.push_back(&s.AltCh1PulseMode);
  out.push_back(&s.AltCh1PulseWidth);
  out.push_back(&s.AltCh1PulseCoupling);
  out.push_back(&s.AltCh1PulseLevel);
  out.push_back(&s.AltCh1PulseSensitivity);
  out.push_back(&s.AltCh1PulseHoldoff);
  out.push_back(&s.AltCh2PulseMode);
  out.push_back(&s.AltCh2PulseWidth);
  out.push_back(&s.AltCh2PulseCoupling);
  out.push_back(&s.AltCh2PulseLevel);
  out.push_back(&s.AltCh2PulseSensitivity);
  out.push_back(&s.AltCh2PulseHoldoff);
  out.push_back(&s.AltCh1VideoPolarity);
  out.push_back(&s.AltCh1VideoSync);
  out.push_back(&s.AltCh1VideoStandard);
  out.push_back(&s.AltCh1VideoLine);
  out.push_back(&s.AltCh1VideoLevel);
  out.push_back(&s.AltCh1VideoSensitivity);
  out.push_back(&s.AltCh1VideoHoldoff);
  out.push_back(&s.AltCh2VideoPolarity);
  out.push_back(&s.AltCh2VideoSync);
  out.push_back(&s.AltCh2VideoStandard);
  out.push_back(&s.AltCh2VideoLine);
  out.push_back(&s.AltCh2VideoLevel);
  out.push_back(&s.AltCh2VideoSensitivity);
  out.push_back(&s.AltCh2VideoHoldoff);
  out.push_back(&s.AltCh1SlopeMode);
  out.push_back(&s.AltCh1SlopeTime);
  out.push_back(&s.AltCh1SlopeWindow);
  out.push_back(&s.AltCh1SlopeCoupling);
  out.push_back(&s.AltCh1SlopeLevelA);
  out.push_back(&s.AltCh1SlopeLevelB);
  out.push_back(&s.AltCh1SlopeSensitivity);
  out.push_back(&s.AltCh1SlopeHoldoff);
  out.push_back(&s.AltCh2SlopeMode);
  out.push_back(&s.AltCh2SlopeTime);
  out.push_back(&s.AltCh2SlopeWindow);
  out.push_back(&s.AltCh2SlopeCoupling);
  out.push_back(&s.AltCh2SlopeLevelA);
  out.push_back(&s.AltCh2SlopeLevelB);
  out.push_back(&s.AltCh2SlopeSensitivity);
  out.push_back(&s.AltCh2SlopeHoldoff);
  out.push_back(&s.FiledText3);
  // Starts at index 148, after FiledText3 at 147, and again skips the unused entries 0 and 17. The
  // duration codes follow at 166 to 181, behind two single texts.
  for (int i = 1; i <= 16; ++i) out.push_back(&s.PatternCode[i]);
  out.push_back(&s.PatternSweep);
  out.push_back(&s.DurationQualifier);
  for (int i = 1; i <= 16; ++i) out.push_back(&s.DurationCode[i]);
  out.push_back(&s.DurationTime);
  out.push_back(&s.DurationSweep);
  out.push_back(&s.FiledText4);
  out.push_back(&s.AcquireMode);
  out.push_back(&s.AcquireType);
  out.push_back(&s.AcquireAverages);
  out.push_back(&s.FiledText5);
  out.push_back(&s.FiledText6);
  out.push_back(&s.DisplayType);
  out.push_back(&s.DisplayPersist);
  out.push_back(&s.DisplayGrid);
  std::array<QString*, kControllerFiledTexts> texts{};
  // The pushes above must number exactly kControllerFiledTexts, as nothing checks it: one too few
  // would read past the vector's end, one too many would drop the last text. Change the constant
  // together with the list.
  for (int i = 0; i < kControllerFiledTexts; ++i) texts[i] = out[i];
  return texts;
}


}  // namespace tv
