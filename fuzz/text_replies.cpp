// ctest-labels: text
// fuzz-max-len: 4096 (past the 257-byte text buffer of the USB link many times)
// Instrument replies of any content through the number reading, the reply parsers, the
// formatters and the pattern-reply decoder: none may read or write out of bounds or hang.
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

#include "text/NormValue.h"
#include "text/StringFunc.h"
#include "text/StringRES.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool loaded = [] {
    tv::LoadStateLabels(1);
    tv::LoadTreeLabels(1);
    return true;
  }();
  (void)loaded;
  const QString reply = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

  volatile double sink = tv::LeadingNumber(reply);
  sink = tv::ParsePercentReply(reply) + tv::ParseFrequencyReply(reply) + tv::ParseVoltageReply(reply) +
         tv::ParseTimeReply(reply) + tv::ParseLargeVoltageReply(reply);
  (void)sink;
  tv::TimeReplyToText(reply);
  tv::NormVolt(reply);
  tv::NormTime3(reply);
  tv::NormTime5(reply);
  tv::NormFrequency(reply);
  tv::NormDecibel(reply);
  tv::NormPercent(reply);
  QString scale = reply;
  tv::NormDivision(QStringLiteral("1"), scale);
  tv::LaThresholdText(reply);
  tv::UserThresholdText(reply);
  tv::TriggerSourceKeyword(reply);
  tv::ProbeRatioText(reply);
  tv::LevelToVoltsFrom(reply, QStringLiteral("CH1"), reply, reply);
  tv::HexTextToNumber(reply);
  const double d = tv::LeadingNumber(reply);
  tv::ApplyNumberPattern(d, u"0.0########################");
  tv::GeneralNumberText(d, true);
  tv::TimeToText(d);
  tv::VoltageEntry(d);
  tv::TimeEntry(d);
  tv::StepTimebase(d, 1);
  tv::StepVoltsPerDiv(tv::ToSingle(d), 3);
  tv::ValueToPoints(tv::ToSingle(d), 0.5f);
  std::array<QString, 18> codes;
  QString pattern = reply;
  tv::ParsePatternReply(pattern, codes);
  return 0;
}
