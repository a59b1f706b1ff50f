#pragma once
// The real main window for a window test: a fresh frame and sheet with a private settings folder,
// scripted message boxes and file dialogs, the Data Sheet hooks, and the main window loaded and
// shown with its Data Browser pane.
#include <QDockWidget>
#include <QtTest>
#include <memory>

#include "core/UiService.h"
#include "frame/frmMain.h"
#include "sheet/SheetHooks.h"
#include "support/FrameFixture.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"

namespace tv::test {

class MainWindowHost {
 protected:
  void OpenMainWindow(int language = 1) {
    settings_ = FreshFrame();
    ResetSheetState();
    Language() = language;
    LoadMessages(language);
    LoadStateLabels(language);
    LoadTreeLabels(language);
    ui_ = ScriptedUi{};
    scoped_ = std::make_unique<ScopedUi>(ui_);
    InstallSheetHooks();
    main_ = std::make_unique<frmMain>();
    main_->Load();
    main_->show();
    QTRY_VERIFY(main_->DataSheetPane->isVisible());
  }
  void CloseMainWindow() {
    main_.reset();
    scoped_.reset();
    settings_.reset();
  }

  std::unique_ptr<TempSettings> settings_;
  ScriptedUi ui_;
  std::unique_ptr<ScopedUi> scoped_;
  std::unique_ptr<frmMain> main_;
};

}  // namespace tv::test
