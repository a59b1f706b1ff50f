#pragma once
// The trigger conversions that ask the instrument: a channel source's scale and offset for a
// level, and the pattern command. Their text halves live in text/StringFunc.h.

#include <QString>
#include <vector>

#include "text/StringFunc.h"

namespace tv {

// The level in divisions as volts for the instrument's level command; asks the instrument for a
// channel source's scale and then its offset.
QString LevelToVolts(const QString& level, const QString& source);

// The volts of one division of a trigger source: a channel's scale as the instrument answers it,
// the fixed scales of the external inputs.
QString SourceScale(const QString& source);

// Plans the pattern command for the channel whose code changed last, sends it, and returns the
// node texts the controller tree has to show.
std::vector<PatternNodeText> SendPatternTrigger(int edgeChannel);

}  // namespace tv
