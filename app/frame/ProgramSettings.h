#pragma once
// The program settings and the other process-wide values of the main window: held in memory while
// the program runs, read once from the settings store when the main window loads and written once
// when it unloads. The link settings themselves live in tv::Link(); this module reads and writes
// them together with the rest so that the store is handled in one place.

#include <QRect>
#include <QString>
#include <optional>

#include "core/FrameState.h"

namespace tv {

// Text conversions of the settings store. Each returns nothing when the text does not convert,
// so the caller keeps the value it held.
std::optional<bool> SettingToBool(const QString& text);
std::optional<int> SettingToInt(const QString& text);
std::optional<float> SettingToSingle(const QString& text);
QString BoolToSetting(bool value);
QString SingleToSetting(float value);

// Reads every program and link setting in the store's order; a missing key gives its default, a
// text that does not convert leaves the held value. Also sets UsbDeviceIndex to 0. The four
// window values land in Frame().Settings.Place only where they converted; the result tells
// which of them did (in the order left, top, width, height).
struct PlaceRead {
  bool left = false, top = false, width = false, height = false;
};
PlaceRead LoadProgramSettings();

// Writes the general, link and refresh keys from the held values, then the window place unless
// `place` is empty (a minimized window keeps the stored place).
void SaveProgramSettings(const std::optional<MainWindowPlace>& place);

// Pixel rectangle <-> twips.
MainWindowPlace PlaceFromPixels(const QRect& r);
QRect PixelsFromPlace(const MainWindowPlace& p);

}  // namespace tv
