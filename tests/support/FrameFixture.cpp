/*
 * Brings the process-wide records of the frame, the link and the sheet back to their start by
 * assigning fresh values, so tests in one program do not see each other's state. RecordHooks then
 * replaces the frame's hooks with lambdas that only log their calls, which lets a test check what
 * a command asked for.
 */
#include "support/FrameFixture.h"

#include "core/FrameHooks.h"
#include "core/FrameState.h"
#include "core/SettingsStore.h"
#include "link/VQ4400Cmd.h"
#include "sheet/SheetState.h"
#include "support/EmulatorLink.h"
#include "text/LoadLanguage.h"

namespace tv::test {

void ResetFrameState() {
  Frame() = FrameState{};
  Hooks() = FrameHooks{};
  ControllerTreeRebuild() = nullptr;
  tvtest::ResetLink();
}

std::unique_ptr<TempSettings> FreshFrame() {
  ResetFrameState();
  auto settings = std::make_unique<TempSettings>();
  Language() = 1;
  return settings;
}

void ResetSheetState() {
  SheetState& s = Sheet();
  // The cast assigns only the SheetTables part of the state; the fields outside it are reset one
  // by one below.
  static_cast<SheetTables&>(s) = SheetTables{};
  s.ItemSides = {};
  s.DataSheetPath.clear();
  s.DataSheetModified = false;
  s.DataBrowserLoaded = false;
}

void RecordHooks(QStringList& calls) {
  FrameHooks& h = Hooks();
  auto record = [&calls](const char* name) {
    // The list is held by reference, so it must outlive the hooks or they must be reset first; the
    // name is a literal and lasts.
    return [&calls, name] { calls << QString::fromLatin1(name); };
  };
  auto recordPath = [&calls](const char* name) {
    return [&calls, name](const QString& path) { calls << QString::fromLatin1(name) + QLatin1Char(' ') + path; };
  };
  auto recordSave = [&calls](const char* name) {
    return [&calls, name] {
      calls << QString::fromLatin1(name);
      // The caller is told the save succeeded although nothing is written.
      return SaveOutcome::Saved;
    };
  };
  h.NewDataSheet = record("NewDataSheet");
  h.OpenDataSheetDialog = record("OpenDataSheetDialog");
  h.OpenDataSheet = recordPath("OpenDataSheet");
  h.SaveDataSheet = recordSave("SaveDataSheet");
  h.NewCtrl = record("NewCtrl");
  h.OpenCtrlDialog = record("OpenCtrlDialog");
  h.OpenCtrl = recordPath("OpenCtrl");
  h.SaveCtrl = recordSave("SaveCtrl");
  h.AddWaveItem = record("AddWaveItem");
  h.AddMeasureItem = record("AddMeasureItem");
  h.AddDataItem = record("AddDataItem");
  h.AddRecordItem = record("AddRecordItem");
  h.AddMemoryWaveItem = record("AddMemoryWaveItem");
  h.RefreshRecentSheetMenu = record("RefreshRecentSheetMenu");
  h.RefreshRecentCtrlMenu = record("RefreshRecentCtrlMenu");
}

}  // namespace tv::test
