#pragma once
// Captions that fit: the windows place their controls at design sizes drawn for a narrower font
// than the desktop's, so after a window has its texts (and again after each language switch) it
// widens every control whose caption needs more room, moves the controls to its right along by
// as much and grows the boxes around them and the window, keeping the arrangement.

#include <initializer_list>

class QString;
class QWidget;

namespace tv {

// The width `control` needs to show its whole caption at its own font (labels, buttons, check and
// radio boxes, group titles, combo boxes with their longest entry, line edits with a reserved value); 0 for others.
int CaptionWidth(const QWidget* control);

// Makes room in `control` for `text` as well as its present caption: for controls whose texts
// change while the window is open (a zoom box's "1000%", a readout's longest value).
void ReserveCaption(QWidget* control, const QString& text);

// The window places `area` itself from its own size (a picture area that fills the window): the
// fitting neither moves it nor counts it. `keep` false gives it back to the fitting.
void KeepPlace(QWidget* area, bool keep = true);

// `window` lays some of its controls out again for the width it has (a strip that wraps to a
// second row where one row does not fit): fitting grows it no wider than the document area it
// lies in, and then sends it a QEvent::LayoutRequest, so that it rearranges what it places itself.
void WrapsToWidth(QWidget* window);

// The right edge of `window`'s direct children with the given names (a column of controls that
// the fitting may have widened), 0 without any.
int RightEdge(const QWidget* window, std::initializer_list<const char*> names);

// Fits every caption under `window` as described above; the window (and the document area's
// frame around it) grows when its controls need more room. Never shrinks anything.
void FitCaptions(QWidget* window);

}  // namespace tv
