#pragma once
// The DSO Controller's process-wide state besides its settings record: the open control file,
// the last clicked tree row, and the Volt/Div dialog's per-channel step choice. It outlives the
// pane window, which may be made again within a run.

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace tv {

// The Volt/Div dialog's step choice per channel (0 or unset = coarse, anything else = fine) and
// the channel it adjusts (0 = CH1, 1 = CH2). Kept for the whole run, never stored.
struct AdjustStateRecord {
  std::optional<std::int16_t> Ch1Choice;
  std::uint8_t Ch2Choice = 0;
  std::uint8_t AdjustMode = 0;
};

struct ControllerStateRecord {
  QString ControlFilePath;          // "" = untitled
  bool ControlFileModified = false;
  bool ControllerWindowLoaded = false;
  QString SelectedNodePath;         // node texts from the root down, joined by "\"
  AdjustStateRecord AdjustState;
  // The key of the row the item editor applies: the current language's captions of group,
  // sub-group and item run together ("CH1Offset", "Time BaseCH2Delay"); one blank before the
  // first activation and for rows that open no editor. It outlives the activation.
  QString EditKey = QStringLiteral(" ");
  // While a row applies: the boxes shown before it began. A failure told since (a command the link
  // could not write) is the row's one box: its read-back tells nothing more, and never "sent".
  std::optional<int> RowMessagesBefore;
  // The activation of a tree row (double click or Enter while connected); it receives the
  // selected path and empties SelectedNodePath when it ends. Nothing happens while it is unset.
  std::function<void(const QString& path)> PraseCtrlList;
  bool Activating = false;  // an activation runs (it may wait for the instrument)
};

ControllerStateRecord& Ctrl();

}  // namespace tv
