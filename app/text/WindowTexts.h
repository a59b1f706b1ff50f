#pragma once
// The fixed texts of the program's windows in both languages, and the routine that puts one
// window's texts on its controls. Controls are found by object name inside the window; an
// element of a control array "Name(3)" may also be named "Name_3" or "Name3". A control that is
// not there is skipped, so a window built without one of them still takes the rest.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

class QObject;
class QWidget;

#define TV_PROGRAM_VERSION "00.01.04"

namespace tv {

enum class TextSlot : std::uint8_t {
  Caption,     // a menu entry's, button's, frame's, label's text; the window's title for no control
  ToolTip,     // a control's tooltip
  ToolbarTip,  // the tooltip of the toolbar button at a 1-based position (separators count)
  Tab,         // the caption of a tab at a 1-based position
  TreeNode,    // the text of a tree node at a 1-based position in tree order
  Column,      // a list's column header at a 1-based position
};

struct ControlText {
  const char* control;  // object name; null for the window itself
  TextSlot slot;
  int position;         // for the positional slots
  const char* en;
  const char* zh;
};

struct WindowTextTable {
  const char* name;    // MainMenu, Toolbar, DataBrowserPopup, ..., MemoryWaveWindow
  const char* window;  // object name of the window the texts belong to
  const ControlText* rows;
  std::size_t count;
};

const std::vector<WindowTextTable>& WindowTextTables();
const WindowTextTable* FindWindowTextTable(const char* name);

// Puts the texts of `table` in `language` (0 Chinese, 1 English) on `window`, in table order;
// any other language changes nothing.
void ApplyWindowTexts(QWidget* window, const WindowTextTable& table, int language);
void ApplyWindowTexts(QWidget* window, const char* tableName, int language);

// The control `name` inside `window` (the window itself when the name is its own).
QObject* FindControl(QWidget* window, const QString& name);
// Sets one text on a control the way a caption or tooltip of that kind of control is set.
void SetControlText(QObject* control, TextSlot slot, int position, const QString& text);

// The text of the tree node at a 1-based position in tree order; empty when there is none.
QString TreeNodeText(QObject* tree, int position);

// The texts of the picture output (bitmap export, print, preview) of the picture windows.
enum OutputText : int {
  OutputExportTitle = 0,
  OutputBitmapFilter = 1,
  OutputPrintTitle = 2,
  OutputPdfFilter = 3,
  OutputPrintFailed = 4,
  OutputFileNotWritten = 5,
};
// The text in `language` (0 Chinese, 1 English); empty for any other language.
QString OutputTextOf(OutputText text, int language);

// The state words of the Record window's status line.
enum RecordState : int { RecordNoFile = 0, RecordReplaying = 1, RecordPaused = 2, RecordStopped = 3 };
QString RecordStateWord(RecordState state, int language);
// The status text in `language`: the other language's word becomes this language's word, any
// other text stays.
QString TranslateRecordStateText(const QString& text, int language);

}  // namespace tv
