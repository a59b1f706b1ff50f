#pragma once
// The program settings and the other process-wide values of the main window: held in memory while
// the program runs, read once from the settings store when the main window loads and written once
// when it unloads. The link settings themselves live in tv::Link(); this module reads and writes
// them together with the rest so that the store is handled in one place.

#include <QColor>
#include <QRect>
#include <QString>
#include <optional>

namespace tv {

inline const QString kGeneralSection = QStringLiteral("General_VQ4400E");
inline const QString kIoSection = QStringLiteral("IO Settings_VQ4400E");
inline const QString kRefreshSection = QStringLiteral("Refresh_VQ4400E");
inline const QString kWindowSection = QStringLiteral("Settings_VQ4400E");

// The maker and model texts the main window's load puts into FrameState and from which the
// program's file headers are built.
inline constexpr char kMakerName[] = "Vexal Technologies,Inc.";
inline constexpr char kModelSeries[] = "VQ4400E";

// Geometry of the main window in twips (15 twips make one pixel).
constexpr int kTwipsPerPixel = 15;

struct MainWindowPlace {
  float MainLeft = 0;
  float MainTop = 0;
  float MainWidth = 0;
  float MainHeight = 0;
};

struct ProgramSettings {
  bool StartupCheckHardware = false;
  bool StartupLoadSheet = false;
  bool StartupLoadCtrl = false;
  QString RefreshType;       // "Single" or "Auto"
  int RefreshInterval = 0;   // milliseconds
  MainWindowPlace Place;     // what the store held for the main window
};

// The values the main window's load sets and every other part of the program reads.
struct FrameState {
  ProgramSettings Settings;

  bool DialogOK = false;     // cleared by the opener of a modal dialog, set by its OK
  int DocumentKind = 0;      // chosen in the New Document (1..7) or Open Document (1..2) dialog

  QColor Ch1Colour, Ch2Colour, MathColour, LaColour, LaSelectedColour;
  QString MakerName;         // first words of every file header the program writes
  QString ModelSeries;
};

FrameState& Frame();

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
