#pragma once
// Procedures the Wave window shares with the Memory Wave window: the unit texts of the cursor
// readouts and the zoom box entry (the zoomed picture itself: wave/ZoomedPicture.h). They keep no
// state; each window calls them with its own values and controls.

#include <QString>
#include <optional>

class QComboBox;

namespace tv {

// Cursor readout texts. Numbers use the regional decimal separator.
QString ConvertVoltToStr(double volts);   // "0.0" and "V", below 1 V "mV"
QString ConvertTimeToStr(double seconds); // "0.00" and s/ms/us/ns/ps; 0 gives "0.000s"; below 1e-12 ""
QString ConvertFreqToStr(double hertz);   // "0.00" and GHz/MHz/KHz/Hz
// Reads a time text back (a point as decimal separator); 0 for a text it cannot read.
double GetTimeVlu(const QString& text);

// Zoom factors: below 1% a picture is not worth drawing; above 1000% the cursor positions
// (16-bit) and the picture's size would overflow.
constexpr double kMinZoom = 0.01;
constexpr double kMaxZoom = 10.0;

// A zoom box entry: the text must end in "%" with a number before it. Returns the new zoom
// factor, limited to kMinZoom..kMaxZoom and taken to the whole percent the box then shows; no
// value for a text that is not a zoom (the caller keeps its zoom and says "Invalid Zoom Factor!").
std::optional<double> ParseZoomEntry(const QString& text);
// The box text of a zoom factor: whole percent, "150%".
QString ZoomPercentText(double zoom);
// The zoom box handler of both windows: reads the box, shows the warning for a bad entry, writes
// the box back as whole percent and returns the zoom in force (`current` when the entry was bad).
double ApplyZoomEntry(QComboBox* box, double current);

}  // namespace tv
