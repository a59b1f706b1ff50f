#pragma once
// A document area with the Data Browser pane docked beside it, both shown: where item windows
// open as they do in the program.
#include <QMdiArea>

#include "sheet/frmDataSheetTree.h"

namespace tv::test {

struct BrowserScene {
  BrowserScene() {
    mdi.resize(900, 700);
    mdi.show();
    pane.show();
  }
  QMdiArea mdi;
  frmDataSheetTree pane{&mdi};
};

}  // namespace tv::test
