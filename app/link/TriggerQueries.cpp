/*
 * Trigger conversions that need live values from the instrument. Each function does the asking or
 * sending through the command layer and leaves the text work to helpers that never touch the link.
 */
#include "link/TriggerQueries.h"

#include "model/ControllerSettings.h"
#include "link/VQ4400Cmd.h"
#include "text/NormValue.h"

namespace tv {

QString LevelToVolts(const QString& level, const QString& source) {
  QString scale, offset;
  if (source == u"CH1" || source == u"CH2") {
    const QString channel = source == u"CH1" ? QStringLiteral(":CHANNEL1") : QStringLiteral(":CHANNEL2");
    scale = QueryCommand(channel + QStringLiteral(":SCALE?"));
    offset = QueryCommand(channel + QStringLiteral(":OFFSET?"));
  }
  // For a source other than CH1 or CH2 nothing is asked, and scale and offset go on empty.
  return LevelToVoltsFrom(level, source, scale, offset);
}

// A failed query gives an empty text, as an unknown source does.
QString SourceScale(const QString& source) {
  if (source == u"CH1") return CutAtLineFeed(QueryCommand(QStringLiteral(":CHANNEL1:SCALE?")));
  if (source == u"CH2") return CutAtLineFeed(QueryCommand(QStringLiteral(":CHANNEL2:SCALE?")));
  if (source == u"EXT") return GeneralNumberText(0.2, true);
  if (source == u"EXT5") return GeneralNumberText(1, true);
  if (source == u"AC") return QStringLiteral("0");
  return {};
}

std::vector<PatternNodeText> SendPatternTrigger(int edgeChannel) {
  PatternTriggerPlan plan = PlanPatternTrigger(ControllerSettings(), edgeChannel);
  SendCommand(plan.command);
  // A member of a local is not moved implicitly; without the move the vector would be copied.
  return std::move(plan.nodes);
}

}  // namespace tv
