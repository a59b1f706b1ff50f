#pragma once
// The texts of every command and query the program sends to the instrument. Commands are built
// from these pieces: a header, then for a setting one blank and the argument; a query appends "?"
// to the header (and, where it names a source, one blank and the source). On RS-232 each one is
// followed by a line feed, on USB it goes without terminator.

namespace tv::cmd {

// Link and system.
inline constexpr char kIdentityQuery[] = "*IDN?";
inline constexpr char kKeyLockEnable[] = ":KEY:LOCK ENABLE";
inline constexpr char kKeyLockDisable[] = ":KEY:LOCK DISABLE";
inline constexpr char kRs232Baud[] = ":RS232:BAUD";          // + " " + rate
inline constexpr char kSystemDataQuery[] = ":SYSTEM:DATA?";   // binary: 116 bytes
inline constexpr char kHardcopy[] = ":HARDCOPY";              // sent just before ":LCD:DATA?"
inline constexpr char kLcdDataQuery[] = ":LCD:DATA?";         // binary: 74880 bytes
inline constexpr int kLcdImageBytes = 74880;                  // 320 x 234 pixels, one byte each

// Run control and one-shot actions.
inline constexpr char kRun[] = ":RUN";
inline constexpr char kStop[] = ":STOP";
inline constexpr char kAuto[] = ":AUTO";
inline constexpr char kTrig50[] = ":TRIG%50";
inline constexpr char kForceTrig[] = ":FORCETRIG";
inline constexpr char kDisplayClear[] = ":DISPLAY:CLEAR";
inline constexpr char kTriggerStatusQuery[] = ":TRIGGER:STATUS?";

// Front-panel keys: ":KEY:" + key name; the knob keys take the step as argument.
inline constexpr char kKey[] = ":KEY:";
inline constexpr const char* kPanelKeys[] = {
    "ACQUIRE", "AUTO", "CHANNEL1", "CHANNEL2", "CURSOR", "DISPLAY", "F1", "F2", "F3", "F4", "F5",
    "FUNCTION", "MATH", "MEASURE", "MNUOFF", "MNUTIME", "MNUTRIG", "OFF", "PROMPT_H", "PROMPT_H_POS",
    "PROMPT_TRIG_LVL", "PROMPT_V", "PROMPT_V_POS", "REF", "RUN", "STORAGE", "TRIG%50", "UTILITY",
    "H_SCALE_DEC", "H_SCALE_INC", "V_SCALE_DEC", "V_SCALE_INC"};
inline constexpr const char* kKnobKeys[] = {"+FUNCTION", "-FUNCTION", "H_POS_DEC", "H_POS_INC",
                                            "TRIG_LVL_DEC", "TRIG_LVL_INC", "V_POS_DEC", "V_POS_INC"};
inline constexpr const char* kKeyRepeatSteps[] = {"0", "2", "5", "10", "20", "50"};

// Channels: kChannel1 or kChannel2 followed by an item.
inline constexpr char kChannel1[] = ":CHANNEL1";
inline constexpr char kChannel2[] = ":CHANNEL2";
inline constexpr char kChannelDisplay[] = ":DISPLAY";    // "ON" / "OFF"
inline constexpr char kChannelBwLimit[] = ":BWLIMIT";    // "ON" / "OFF"
inline constexpr char kChannelInvert[] = ":INVERT";      // "ON" / "OFF"
inline constexpr char kChannelCoupling[] = ":COUPLING";  // "DC", "AC", "GND"
inline constexpr char kChannelScale[] = ":SCALE";        // volts per division, upper-cased text
inline constexpr char kChannelOffset[] = ":OFFSET";      // volts
inline constexpr char kChannelProbe[] = ":PROBE";        // the ratio without "X"
inline constexpr char kChannelActive[] = ":CHANNEL:ACTIVE";

// Time base.
inline constexpr char kTimebaseFormat[] = ":TIMEBASE:FORMAT";  // set "YT", "XY", "SCANNING"
inline constexpr char kTimebaseScale[] = ":TIMEBASE:SCALE";    // seconds per division, upper-cased
inline constexpr char kTimebaseOffset[] = ":TIMEBASE:OFFSET";  // seconds

// Trigger, general, and per mode: kTrigger + mode word + ":" + item.
inline constexpr char kTriggerMode[] = ":TRIGGER:MODE";
inline constexpr char kTriggerHoldoff[] = ":TRIGGER:HOLDOFF";
inline constexpr char kTrigger[] = ":TRIGGER:";
inline constexpr char kModeEdge[] = "EDGE";
inline constexpr char kModePulse[] = "PULSE";
inline constexpr char kModeVideo[] = "VIDEO";
inline constexpr char kModeSlope[] = "SLOPE";
inline constexpr char kModeAlternation[] = "ALTERNATION";
inline constexpr char kModePattern[] = "PATTERN";
inline constexpr char kModeDuration[] = "DURATION";
inline constexpr char kItemSource[] = ":SOURCE";  // "CHANNEL1", "CHANNEL2", "EXT", "EXT5", "ACLINE"
inline constexpr char kItemSlope[] = ":SLOPE";    // "POSITIVE", "NEGATIVE", "ALTERNATION"
inline constexpr char kItemSweep[] = ":SWEEP";    // "AUTO", "NORMAL", "SINGLE"
inline constexpr char kItemCoupling[] = ":COUPLING";  // "DC", "AC", "HF", "LF"
inline constexpr char kItemSensitivity[] = ":SENSITIVITY";
inline constexpr char kItemLevel[] = ":LEVEL";
inline constexpr char kItemLevelA[] = ":LEVELA";
inline constexpr char kItemLevelB[] = ":LEVELB";
inline constexpr char kItemMode[] = ":MODE";
inline constexpr char kItemWidth[] = ":WIDTH";
inline constexpr char kItemTime[] = ":TIME";
inline constexpr char kItemWindow[] = ":WINDOW";  // set only
inline constexpr char kItemPolarity[] = ":POLARITY";
inline constexpr char kItemStandard[] = ":STANDARD";  // set "NTSC" or "PALSECAM"
inline constexpr char kItemLine[] = ":LINE";
inline constexpr char kItemHoldoff[] = ":HOLDOFF";    // alternation only

// Trigger, alternation: the source selects the channel the following commands address.
inline constexpr char kAltSourceChannel1[] = ":TRIGGER:ALTERNATION:SOURCE CHANNEL1";
inline constexpr char kAltSourceChannel2[] = ":TRIGGER:ALTERNATION:SOURCE CHANNEL2";
inline constexpr char kAltType[] = ":TRIGGER:ALTERNATION:TYPE";
inline constexpr char kAltTimeScale[] = ":TRIGGER:ALTERNATION:TIMESCALE";
inline constexpr char kAltTimeOffset[] = ":TRIGGER:ALTERNATION:TIMEOFFSET";
inline constexpr char kAlternation[] = ":TRIGGER:ALTERNATION:";  // + type + item

// Pattern and duration triggers.
inline constexpr char kPatternPattern[] = ":TRIGGER:PATTERN:PATTERN";
inline constexpr char kDurationPattern[] = ":TRIGGER:DURATION:PATTERN";
inline constexpr char kDurationQualifier[] = ":TRIGGER:DURATION:QUALIFIER";  // "LESSTHAN" ...
inline constexpr char kDurationTime[] = ":TRIGGER:DURATION:TIME";

// Acquisition, display, math.
inline constexpr char kAcquireMode[] = ":ACQUIRE:MODE";          // set "RTIME" / "ETIME"
inline constexpr char kAcquireType[] = ":ACQUIRE:TYPE";          // "NORMAL", "PEAKDETECT", "AVERAGE"
inline constexpr char kAcquireAverages[] = ":ACQUIRE:AVERAGES";  // 2 .. 256
inline constexpr char kAcquireSampCh1Query[] = ":ACQUIRE:SAMP? CHANNEL1";
inline constexpr char kAcquireSampCh2Query[] = ":ACQUIRE:SAMP? CHANNEL2";
inline constexpr char kDisplayType[] = ":DISPLAY:TYPE";        // "VECTORS" / "DOTS"
inline constexpr char kDisplayPersist[] = ":DISPLAY:PERSIST";  // "ON" / "OFF"
inline constexpr char kDisplayGrid[] = ":DISPLAY:GRID";        // "FULL", "HALF", "NONE"
inline constexpr char kMathDisplayQuery[] = ":MATH:DISPLAY?";
inline constexpr char kFftDisplayQuery[] = ":FFT:DISPLAY?";

// Measurements: ":MEASURE:" + keyword + "?" + " " + source, after ":MEASURE:SOURCE " + source.
inline constexpr char kMeasureSource[] = ":MEASURE:SOURCE";
inline constexpr char kMeasure[] = ":MEASURE:";
inline constexpr const char* kMeasureKeywords[18] = {
    "VPP", "VMAX", "VMIN", "VAVERAGE", "VTOP", "VBASE", "VRMS", "FREQUENCY", "RISETIME",
    "FALLTIME", "PERIOD", "PWIDTH", "NWIDTH", "OVERSHOOT", "PRESHOOT", "VAMPLITUDE", "PDUTYCYCLE",
    "NDUTYCYCLE"};

// Sources of queries.
inline constexpr char kSourceChannel1[] = "CHANNEL1";
inline constexpr char kSourceChannel2[] = "CHANNEL2";

// Waveform data: sent with SendCommand, the reply is a binary block.
inline constexpr char kWaveformData[] = ":WAVEFORM:DATA? ";  // + source
inline constexpr char kWaveMath[] = "MATH";
inline constexpr char kWaveFft[] = "FFT";
inline constexpr char kWaveXy[] = "XY";
inline constexpr char kWaveDigital[] = "DIGITAL";

}  // namespace tv::cmd
