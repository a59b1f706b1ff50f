#pragma once
// The process-wide values the main window's load sets and every other part of the program reads:
// the program settings held in memory, the colours of the traces, the maker and model texts of
// file headers, and the answer of the last modal dialog. The main window reads and writes the
// store (frame/ProgramSettings.h); everyone else only reads these.

#include <QColor>
#include <QString>

namespace tv {

inline const QString kGeneralSection = QStringLiteral("General_VQ4400E");
inline const QString kIoSection = QStringLiteral("IO Settings_VQ4400E");
inline const QString kRefreshSection = QStringLiteral("Refresh_VQ4400E");
inline const QString kWindowSection = QStringLiteral("Settings_VQ4400E");

// The maker and model texts the main window's load puts into FrameState and from which the
// program's file headers are built.
inline constexpr char kMakerName[] = "Vexal Technologies,Inc.";
inline constexpr char kModelSeries[] = "VQ4400E";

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

struct FrameState {
  ProgramSettings Settings;

  bool DialogOK = false;     // cleared by the opener of a modal dialog, set by its OK
  int DocumentKind = 0;      // chosen in the New Document (1..7) or Open Document (1..2) dialog

  QColor Ch1Colour, Ch2Colour, MathColour, LaColour, LaSelectedColour;
  QString MakerName;         // first words of every file header the program writes
  QString ModelSeries;

  bool MainLoopRunning = false;  // the program's main event loop runs; the main window's close ends it
};

FrameState& Frame();

}  // namespace tv
