#pragma once
// The one trigger-level formula of the controller. The instrument holds a level in volts; the
// tree shows divisions counted from the screen centre, which the channel offset moves:
//   volts = divisions x scale - offset        (what the level commands send)
//   divisions = (volts + offset) / scale      (what a level read back shows)
// The external inputs have fixed scales (EXT 0.2 V, EXT5 1 V) and no offset. The senders reach
// the formula through LevelToVolts (link/TriggerQueries.h), which asks for the channel's scale and
// offset; the setup download uses LevelDivisions with the offsets it has read.

#include <QString>
#include <optional>

namespace tv {

double LevelVolts(double divisions, double scale, double offset);
// No result for a zero scale (the AC-line source, or a scale that was not a number).
std::optional<double> LevelDivisions(double volts, double scale, double offset);
// "#0.00div": at least one integer digit, two decimals.
QString DivisionText(double divisions);

}  // namespace tv
