/*
 * Keeps three things in step for the items of the open sheet: the record in the tables of Sheet(),
 * the window, and the node in the tree. An item is known by its kind and slot, and the slots in
 * use run from 0 to Count(kind) - 1 without gaps. AddItem fills the slot just past the count and
 * then raises the count; RemoveItem moves the later records down and lowers it. ShowDataSheetItems
 * builds nodes and windows anew from the tables. Windows are made on demand by ItemWindow, carry
 * their slot as a tag, and must be tagged again when their record changes slot.
 */
#include "sheet/FileFunc.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QResizeEvent>
#include <QStyle>
#include <QTreeWidget>

#include "model/ControllerSettings.h"
#include "core/FrameHooks.h"
#include "core/ScreenPlace.h"
#include "core/Twips.h"
#include "core/UiService.h"
#include "link/VQ4400Cmd.h"
#include "sheet/SheetItemWindow.h"
#include "text/LoadLanguage.h"
#include "text/NormValue.h"
#include "text/StringRES.h"

namespace tv {
namespace {

// Calls `f` with the record table of `kind`.
template <class F>
decltype(auto) WithTable(ItemKind kind, F&& f) {
  SheetState& s = Sheet();
  switch (kind) {
    case ItemKind::Wave: return f(s.WaveItems);
    case ItemKind::Measure: return f(s.MeasureItems);
    case ItemKind::Data: return f(s.DataItems);
    case ItemKind::Record: return f(s.RecordItems);
    case ItemKind::MemoryWave: break;
  }
  // Memory Wave leaves the switch and ends here, so every path returns. `f` is compiled for all
  // five record types and must give the same return type for each.
  return f(s.MemoryWaveItems);
}

// Clears only the flag that says the record holds data; samples, frames and paths stay in the
// slot. RemoveItem uses it on the slot that falls out of the count.
void ClearValidity(ItemKind kind, int slot) {
  SheetState& s = Sheet();
  switch (kind) {
    case ItemKind::Wave: s.WaveItems[slot].HasData = false; break;
    case ItemKind::Measure: s.MeasureItems[slot].HasData = false; break;
    case ItemKind::Data: s.DataItems[slot].HasData = false; break;
    case ItemKind::Record: s.RecordItems[slot].HasFrames = false; break;
    case ItemKind::MemoryWave: s.MemoryWaveItems[slot].FileLoaded = false; break;
  }
}

// The widget to show, close, move or raise for an item window: its sub-window when it sits in the
// document area, else the window itself. `window` must not be null.
QWidget* Frame(QWidget* window) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) return sub;
  return window;
}

// A closed window is hidden at once but deleted later, so a non-null pointer is not enough: a
// window waiting for deletion counts as gone. isHidden is asked rather than isVisible, because a
// window whose parent is merely not visible is still in use.
bool Alive(QWidget* window) { return window && !window->isHidden() && !Frame(window)->isHidden(); }

// The item's window is open: its record says so, or it is up but has not had its first tick.
bool WindowShown(ItemKind kind, int slot) { return ItemWindowOpen(kind, slot) || Alive(Sheet().Window(kind, slot)); }

void CloseItemWindow(ItemKind kind, int slot) {
  QWidget* w = Sheet().Window(kind, slot);
  if (Alive(w)) Frame(w)->close();
}

// Controls of the item windows, found by the names their windows give them; a control the window
// does not have is skipped.
QWidget* Control(QWidget* window, const char* name) {
  return window ? window->findChild<QWidget*>(QLatin1String(name)) : nullptr;
}

// `background` goes to whatever role is given, so with WindowText it is the text colour. A child
// widget does not paint its own Window colour unless autoFillBackground is on, hence the extra
// step for that role.
void SetColours(QWidget* w, const QColor& background, QPalette::ColorRole role = QPalette::Window) {
  if (!w) return;
  QPalette p = w->palette();
  p.setColor(role, background);
  w->setPalette(p);
  if (role == QPalette::Window) w->setAutoFillBackground(true);
  w->update();
}

// With `disable` the control also stays unusable if something shows it again later; without it the
// enabled state is left as it was.
void HideControl(QWidget* window, const char* name, bool disable = false) {
  if (QWidget* c = Control(window, name)) {
    c->hide();
    if (disable) c->setEnabled(false);
  }
}

// Both have to be shown, because Alive takes the item as closed when either one is hidden.
void ShowWindow(QWidget* window) {
  Frame(window)->show();
  window->show();
}

// Adds the item's node under the sheet node and keeps it in the record.
void AddItemNode(ItemKind kind, int slot) {
  // Without a tree or a sheet node nothing is added and the record keeps the node pointer it had.
  // The new node belongs to the sheet node, which deletes it; the record only points to it.
  SheetState& s = Sheet();
  if (!s.DataSheetTree || !s.SheetNode) return;
  auto* node = new QTreeWidgetItem(s.SheetNode, QStringList(ItemName(kind, slot)));
  node->setIcon(0, DataBrowserIcon(ItemIcon(kind)));
  node->setFlags(node->flags() | Qt::ItemIsEditable);
  ItemTreeNode(kind, slot) = node;
}

// Row j holds the under limit and the over limit of measure value j, so value 7 starts with 1e6
// and 2e6. Should kMeasureValueCount grow, the added rows would be 0 and 0 without a compile
// error.
constexpr double kDefaultLimits[kMeasureValueCount][2] = {
    {0.1, 0.2},   {0.1, 0.2},   {0.1, 0.2},   {0.1, 0.2},   {0.1, 0.2},       {0.1, 0.2},
    {0.1, 0.2},   {1e6, 2e6},   {1e-6, 2e-6}, {1e-6, 2e-6}, {1e-6, 2e-6},     {1e-4, 2e-4},
    {1e-4, 2e-4}, {0.05, 0.1},  {0.05, 0.1},  {0.1, 0.2},   {0.4, 0.6},       {0.4, 0.6},
};

// The kind's own steps of an add, in the order the kind gives them.
void AddSteps(ItemKind kind, int n) {
  // `n` is the slot being filled, and the count does not include it yet. The slot may have held an
  // earlier item, so each kind resets the fields that must not carry over. `name` refers to the
  // record's own text: assigning it renames the item.
  SheetState& s = Sheet();
  const int language = Language();
  QString& name = ItemName(kind, n);
  auto window = [&]() -> QWidget* {
    QWidget* w = ItemWindow(kind, n);
    SetItemTag(w, n);
    return w;
  };
  // Needs `name` to be set already, as the title is taken from it.
  auto captionTextsShow = [&](QWidget* w) {
    w->setWindowTitle(name);
    ApplyItemWindowTexts(kind, n);
    ShowWindow(w);
  };
  switch (kind) {
    case ItemKind::Wave: {
      WaveItem& item = s.WaveItems[n];
      name = DefaultItemName(kind, n, language, name);
      item.BestFit = item.ColourDisplay = item.GridOn = true;
      QWidget* w = window();
      RefreshBoxLook(w, true);
      // A new item follows the device that is connected now; an item read from a file follows its
      // own LaModel, see ShowDataSheetItems.
      LayoutSourceBoxes(w, Link().LaPresent);
      if (auto* math = qobject_cast<QAbstractButton*>(Control(w, "ChkCH(2)"))) {
        // The setting is compared with the ON word of the current language. When Math is off the
        // box is unchecked as well as disabled; when it is on, the check state is left alone.
        const bool on = ControllerSettings().MathDisplay == Strings().StateWords[OnWord];
        math->setEnabled(on);
        if (!on) math->setChecked(false);
      }
      item.SplitDisplay = false;
      item.HasData = false;
      captionTextsShow(w);
      AddItemNode(kind, n);
      break;
    }
    case ItemKind::Measure: {
      MeasureItem& item = s.MeasureItems[n];
      QWidget* w = window();
      name = DefaultItemName(kind, n, language, name);
      captionTextsShow(w);
      AddItemNode(kind, n);
      item.HasData = false;
      // A reused slot may hold limits and tests of its earlier item, so each value goes back to
      // its default pair with the test off.
      for (int j = 0; j < kMeasureValueCount; ++j) {
        item.Values[j].LimitTest = false;
        item.Values[j].UnderLimit = kDefaultLimits[j][0];
        item.Values[j].OverLimit = kDefaultLimits[j][1];
      }
      break;
    }
    case ItemKind::Data: {
      // A reused slot keeps nothing of its earlier item, so a new item exports no old rows.
      DataItem& item = s.DataItems[n];
      // The values go in by position and must follow the field order of DataItem. Name,
      // AutoRefreshing and SelectedChannel are carried over; the new record is complete before it
      // is assigned, so reading `item` on the right is sound, and `name` still refers to the same
      // text afterwards.
      item = DataItem{item.Name, item.AutoRefreshing, {}, {}, 0, {}, false, item.SelectedChannel};
      QWidget* w = window();
      name = DefaultItemName(kind, n, language, name);
      captionTextsShow(w);
      LayoutChannelOptions(w);
      AddItemNode(kind, n);
      break;
    }
    case ItemKind::Record: {
      RecordItem& item = s.RecordItems[n];
      name = DefaultItemName(kind, n, language, name);
      item.ReplayInterval = 0.05;
      item.Cyclic = true;
      item.FileOpened = item.HasFrames = false;
      item.ColourDisplay = true;
      item.FilePath.clear();
      QWidget* w = ItemWindow(kind, n);
      w->setWindowTitle(name);
      SetItemTag(w, n);
      // The slider stands at frame 1 and is disabled, as the item has no record file yet.
      if (auto* slider = qobject_cast<QAbstractSlider*>(Control(w, "SliderFrame"))) {
        slider->setMaximum(1000);
        slider->setMinimum(1);
        slider->setValue(1);
        slider->setEnabled(false);
      }
      if (auto* interval = qobject_cast<QLabel*>(Control(w, "lblTimeInterval")))
        interval->setText(NormTime4(QString::number(item.ReplayInterval)));
      for (int b = 0; b <= 6; ++b) {
        // The buttons are found by indexed names, "AresBtnPlay(0)" to "AresBtnPlay(6)". The name
        // is kept in a variable because constData points into it during the search.
        const QByteArray control = "AresBtnPlay(" + QByteArray::number(b) + ')';
        if (QWidget* button = Control(w, control.constData())) button->setEnabled(false);
      }
      // A language other than 0 and 1 leaves the state text the slot already held, and that text
      // is shown.
      if (language == 0) item.StateText = QStringLiteral("请打开波形录制文件。");
      else if (language == 1) item.StateText = QStringLiteral("Please open the waveform record file.");
      if (auto* msg = qobject_cast<QLabel*>(Control(w, "PicMsg"))) msg->setText(item.StateText);
      ApplyItemWindowTexts(kind, n);
      ShowWindow(w);
      AddItemNode(kind, n);
      break;
    }
    case ItemKind::MemoryWave: {
      MemoryWaveItem& item = s.MemoryWaveItems[n];
      item.HasCh1 = item.HasCh2 = item.HasLa = false;
      item.SpareFlag2 = item.SpareFlag3 = item.SpareFlag5 = false;
      name = DefaultItemName(kind, n, language, name);
      item.SpareFlag1 = false;
      item.ColourDisplay = item.GridOn = true;
      QWidget* w = window();
      // These controls are hidden but not disabled, so showing them again is enough to make them
      // usable.
      for (const char* c : {"txtCH1Div", "abtnCH1DivDec", "abtnCH1DivInc", "lblCH1", "txtCH2Div", "abtnCH2DivDec",
                            "abtnCH2DivInc", "lblCH2", "txtTimeDiv", "abtnTimeDivDec", "abtnTimeDivInc", "Label4"})
        HideControl(w, c);
      RefreshBoxLook(w, true);
      item.SplitDisplay = false;
      item.FileLoaded = false;
      item.FilePath.clear();
      captionTextsShow(w);
      HideControl(w, "framAltTimeDiv");
      AddItemNode(kind, n);
      break;
    }
  }
}

}  // namespace

// The refresh box of the Wave and Memory Wave windows in the colour or the black-and-white look.
void RefreshBoxLook(QWidget* window, bool colour) {
  SetColours(Control(window, "picRefreshProgress"), colour ? Qt::black : Qt::white);
  SetColours(Control(window, "LblRefreshText"), colour ? QColor(255, 255, 192) : Qt::black, QPalette::WindowText);
  SetColours(Control(window, "LblRefreshValue"), colour ? QColor(0, 255, 255) : Qt::black, QPalette::WindowText);
}

// The source check boxes of a Wave window: 240 twips apart with the LA box shown when the
// logic analyser is there, else 360 apart with the LA box hidden and disabled.
void LayoutSourceBoxes(QWidget* window, bool la) {
  QWidget* ch1 = Control(window, "ChkCH(0)");
  if (!ch1) return;
  const int t = ch1->y();
  // CH1 is the fixed point and never moves, so repeated calls do not add up. With the LA box, CH2
  // lies 240 and Math 480 twips below CH1; without it, 360 and 720.
  const int step = TwipsToPx(la ? 240 : 360);
  if (QWidget* ch2 = Control(window, "ChkCH(1)")) ch2->move(ch2->x(), t + step);
  if (QWidget* math = Control(window, "ChkCH(2)")) math->move(math->x(), t + 2 * step);
  if (QWidget* laBox = Control(window, "ChkCH(3)")) {
    laBox->setVisible(la);
    if (!la) laBox->setEnabled(false);
  }
}

// The channel options of a Wave Data window: CH2 900 twips right of CH1, LA hidden and disabled.
void LayoutChannelOptions(QWidget* window) {
  // Measured from CH1 each time, so calling it again for the same window changes nothing. CH2
  // keeps its own height.
  QWidget* ch1 = Control(window, "OptionCH(0)");
  QWidget* ch2 = Control(window, "OptionCH(1)");
  if (ch1 && ch2) ch2->move(ch1->x() + TwipsToPx(900), ch2->y());
  HideControl(window, "OptionCH(2)", true);
}

QString& ItemName(ItemKind kind, int slot) {
  // The lambda names its return type because it would otherwise return a copy, which cannot bind
  // to the reference callers assign through. at() throws for a slot outside the table.
  return WithTable(kind, [slot](auto& t) -> QString& { return t.at(slot).Name; });
}

// The flag in the record, not a look at the widget; WindowShown joins the two.
bool& ItemWindowOpen(ItemKind kind, int slot) { return Sheet().Side(kind, slot).WindowOpen; }

// The pointer is valid only while the sheet node lives, since deleting that node deletes its
// children. It is a reference so that AddItemNode can store the new node.
QTreeWidgetItem*& ItemTreeNode(ItemKind kind, int slot) { return Sheet().Side(kind, slot).TreeNode; }

QString ItemCaption(ItemKind kind, int slot) { return ItemCaption(kind, slot, ItemName(kind, slot)); }

// Adds the file path in brackets after two spaces, as in "Record0  (path)". A Record item shows it
// as soon as its path is not empty, a Memory Wave item only once its file is loaded.
QString ItemCaption(ItemKind kind, int slot, const QString& text) {
  const SheetState& s = Sheet();
  if (kind == ItemKind::Record && !s.RecordItems[slot].FilePath.isEmpty())
    return text + QStringLiteral("  (") + s.RecordItems[slot].FilePath + QLatin1Char(')');
  if (kind == ItemKind::MemoryWave && s.MemoryWaveItems[slot].FileLoaded)
    return text + QStringLiteral("  (") + s.MemoryWaveItems[slot].FilePath + QLatin1Char(')');
  return text;
}

// The row is the numeric value of `kind`, so the words must stay in the order of ItemKind. Slot 2
// of Data gives "Data2" in language 1; numbering starts at 0. For any other language the name
// already held is returned.
QString DefaultItemName(ItemKind kind, int slot, int language, const QString& held) {
  static const char* const kWords[5][2] = {
      {"波形", "Wave"}, {"测量", "Measure"}, {"数据", "Data"}, {"录制文件", "Record"}, {"波形文件", "Memory Wave"}};
  if (language != 0 && language != 1) return held;
  return QString::fromUtf8(kWords[static_cast<int>(kind)][language]) + QString::number(slot);
}

// Item pictures follow the folder (1) and the sheet (2): Wave is 3 and Memory Wave 7. A new kind
// needs a colour and a picture in DataBrowserIcon as well.
int ItemIcon(ItemKind kind) { return static_cast<int>(kind) + 3; }

QIcon DataBrowserIcon(int index) {
  // Small pictures drawn once: a folder (root), a sheet, and one sign per item kind.
  static QIcon icons[8];
  // Entry 0 is unused, and an index outside 1 to 7 gives an empty icon. Each picture is drawn at
  // its first request and kept for later calls.
  if (index < 1 || index > 7) return {};
  if (!icons[index].isNull()) return icons[index];
  static const QColor kColours[8] = {{}, {214, 170, 60}, {90, 130, 200}, {40, 160, 60}, {200, 120, 30},
                                     {120, 90, 180}, {200, 60, 60}, {30, 150, 160}};
  QPixmap pix(16, 16);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setPen(QPen(kColours[index].darker(150), 1));
  p.setBrush(kColours[index]);
  switch (index) {
    case 1: p.drawRect(1, 4, 13, 10); p.drawRect(1, 2, 6, 2); break;             // folder
    case 2: p.drawRect(3, 1, 10, 14); p.drawLine(5, 5, 11, 5); p.drawLine(5, 8, 11, 8); break;  // sheet
    default: {
      p.drawRect(1, 1, 14, 14);
      p.setPen(QPen(Qt::white, 1));
      QPainterPath path;
      switch (index) {
        case 3: path.moveTo(2, 8); path.cubicTo(5, 1, 8, 15, 13, 6); break;        // a trace
        // Integer division makes the bars rise while sharing a foot: x = 3 gives top 10 and height
        // 3, x = 12 gives top 5 and height 8, both ending at 13.
        case 4: for (int x = 3; x <= 12; x += 3) path.addRect(x, 11 - x / 2, 1, x / 2 + 2); break;  // bars
        case 5: for (int y = 4; y <= 12; y += 4) { path.moveTo(3, y); path.lineTo(12, y); } break;   // rows
        case 6: path.addEllipse(4, 4, 7, 7); break;                                // a reel
        default: path.moveTo(2, 12); path.lineTo(5, 4); path.lineTo(9, 10); path.lineTo(13, 3); break;
      }
      // The signs are strokes; with the brush still set, drawPath would also fill the open lines
      // as closed shapes.
      p.setBrush(Qt::NoBrush);
      p.drawPath(path);
    }
  }
  // The painter must let go of the pixmap before it is copied into the icon.
  p.end();
  icons[index] = QIcon(pix);
  return icons[index];
}

namespace {

// Keeps an item window's frame inside the document area when it opens or grows there (its
// captions fitted, its file laid out, its table filled, its least height restored): a frame that
// opens past the area's edge but fits in it goes to the first free place of a cascade from the top
// left; one the user already sees grows into the area, moved no more than it must. A frame the
// user is sizing or moving with the mouse stays where the user puts it.
class InsideTheArea final : public QObject {
 public:
  using QObject::QObject;

  static void Place(QMdiSubWindow* frame, bool opening) {
    QMdiArea* area = frame->mdiArea();
    // A maximized or minimized frame has its place set by the area, and a frame not yet visible is
    // placed when its Show event comes.
    if (!area || !frame->isVisible() || frame->isMaximized() || frame->isMinimized()) return;
    if (QGuiApplication::mouseButtons() != Qt::NoButton) return;
    // The area's whole inside: scroll bars that this frame alone brought go when it is inside.
    const QRect inside(QPoint(0, 0), area->contentsRect().size());
    if (!opening) {
      frame->move(GrowInside(frame->geometry(), inside));
      return;
    }
    // Only visible frames take up a place in the cascade. The step is the title bar's height, so a
    // frame one step further down leaves the title of the one above in sight.
    QList<QPoint> others;
    for (QMdiSubWindow* other : area->subWindowList())
      if (other != frame && other->isVisible()) others << other->pos();
    const int step = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frame);
    frame->move(CascadeInside(frame->geometry(), inside, others, step));
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show || event->type() == QEvent::Resize) {
      // The cast holds because ItemWindow installs this filter on sub-windows only. Place moves
      // the frame and never resizes it, so it cannot set off this branch again.
      auto* frame = static_cast<QMdiSubWindow*>(watched);
      const auto* resize = event->type() == QEvent::Resize ? static_cast<QResizeEvent*>(event) : nullptr;
      // Only growth can take a frame past the edge.
      if (!resize || resize->size().width() > resize->oldSize().width() ||
          resize->size().height() > resize->oldSize().height())
        Place(frame, !resize);
    }
    // The event is only watched; the frame must still handle it itself.
    return false;
  }
};

}  // namespace

// Only looks: it returns null for a closed item, where ItemWindow would open one.
QWidget* OpenItemWindow(ItemKind kind, int slot) {
  QWidget* w = Sheet().Window(kind, slot);
  return Alive(w) ? w : nullptr;
}

// Returns the item's window, making and showing one when there is none, so it never returns null.
// Callers that must not open a closed item use OpenItemWindow instead.
QWidget* ItemWindow(ItemKind kind, int slot) {
  SheetState& s = Sheet();
  QPointer<QWidget>& entry = s.Window(kind, slot);
  if (Alive(entry)) return entry;
  const auto& make = s.MakeItemWindow[static_cast<std::size_t>(kind)];
  QWidget* w = make ? make() : nullptr;
  // A kind without a maker, or whose maker returns null, gets the plain window.
  if (!w) w = new PlainItemWindow(kind);
  w->setAttribute(Qt::WA_DeleteOnClose);
  if (s.MdiArea) {
    // This makes the sub-window the parent of `w`, which is how Frame finds it later.
    QMdiSubWindow* sub = s.MdiArea->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A window that closes itself takes its frame with it.
    QObject::connect(w, &QObject::destroyed, sub, &QObject::deleteLater);
    // It opens at its design size, or filling the area where the area is smaller: the area's whole
    // inside, also while a window closed just before (opening a Data Sheet) still holds its scroll
    // bars.
    if (s.MdiArea->isVisible()) sub->resize(sub->sizeHint().boundedTo(s.MdiArea->contentsRect().size()));
    // Installed before ShowWindow below, so that the first Show event already places the frame.
    // The filter is a child of the frame and goes with it.
    sub->installEventFilter(new InsideTheArea(sub));
  }
  entry = w;
  ShowWindow(w);
  return w;
}

// Goes through ItemWindow, so calling it for an item whose window is closed opens that window.
void ApplyItemWindowTexts(ItemKind kind, int slot) {
  QWidget* w = ItemWindow(kind, slot);
  switch (kind) {
    case ItemKind::Wave: LoadWaveWindowTexts(w, Language()); break;
    case ItemKind::Measure: LoadMeasureWindowTexts(w, Language()); break;
    case ItemKind::Data: LoadDataWindowTexts(w, Language()); break;
    case ItemKind::Record: LoadRecordWindowTexts(w, Language()); break;
    case ItemKind::MemoryWave: LoadMemoryWaveWindowTexts(w, Language()); break;
  }
}

void SetItemTag(QWidget* window, int slot) { window->setProperty("tag", QString::number(slot)); }

// Gives -1 when the window was never tagged or the tag is not a number: a missing property reads
// as an empty text, which does not convert.
int ItemTag(QWidget* window) {
  bool ok = false;
  const int slot = window->property("tag").toString().toInt(&ok);
  return ok ? slot : -1;
}

void BringItemWindowToFront(QWidget* window) {
  QWidget* frame = Frame(window);
  frame->show();
  frame->raise();
  if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
}

// The sheet counts as open when its node is found at the top level of the tree or directly below a
// top-level node. Each call also passes the result to the SetSheetButtons hook, so asking
// refreshes the buttons.
bool IsDataSheetOpen() {
  SheetState& s = Sheet();
  bool open = false;
  if (s.DataSheetTree && s.SheetNode) {
    // Pointers are only compared: a removed sheet node is never dereferenced.
    for (int i = 0; i < s.DataSheetTree->topLevelItemCount() && !open; ++i) {
      QTreeWidgetItem* top = s.DataSheetTree->topLevelItem(i);
      if (top == s.SheetNode) open = true;
      for (int j = 0; j < top->childCount() && !open; ++j) open = top->child(j) == s.SheetNode;
    }
  }
  CallHook(Hooks().SetSheetButtons, open);
  return open;
}

void AddItem(ItemKind kind) {
  SheetState& s = Sheet();
  if (!IsDataSheetOpen()) {
    ShowMessage(Strings().MessageTexts[MsgOpenSheetFirst], QString(), MsgButtons::Ok, MsgIcon::Exclamation);
    return;
  }
  // The count is also the first free slot: with 3 items the new one goes to slot 3 and the count
  // becomes 4. It is raised only after AddSteps, so code run by the new window still sees the old
  // count.
  const int n = s.Count(kind);
  if (n + 1 > MaxItems(kind)) {
    ShowMessage(Strings().MessageTexts[MsgTooManyItems], QString(), MsgButtons::Ok, MsgIcon::Exclamation);
    return;
  }
  s.DataSheetModified = true;
  AddSteps(kind, n);
  if (kind == ItemKind::MemoryWave) s.GridCacheSlot = static_cast<std::uint8_t>(n);
  s.Count(kind) = static_cast<std::int16_t>(n + 1);
}

void AddWaveItem() { AddItem(ItemKind::Wave); }
void AddMeasureItem() { AddItem(ItemKind::Measure); }
void AddDataItem() { AddItem(ItemKind::Data); }
void AddRecordItem() { AddItem(ItemKind::Record); }
void AddMemoryWaveItem() { AddItem(ItemKind::MemoryWave); }

// Removes slot k by moving each later record down one. With 4 items and k = 1, record 2 goes to
// slot 1 and record 3 to slot 2, then slot 3 is closed and the count becomes 3. A slot outside the
// count is ignored and does not mark the sheet as modified. The tree itself is not changed here.
void RemoveItem(ItemKind kind, int k) {
  SheetState& s = Sheet();
  const int c = s.Count(kind);
  if (k < 0 || k >= c) return;
  s.DataSheetModified = true;
  for (int i = k; i <= c - 2; ++i) {
    if (WindowShown(kind, i)) CloseItemWindow(kind, i);
    // Only an item whose window was open gets one at its new slot; closed items stay closed.
    const bool movedOpen = WindowShown(kind, i + 1);
    WithTable(kind, [i](auto& t) { t[i] = t[i + 1]; });
    // Moves the node pointer and the open flag along with the record. The node pointer of slot k
    // is overwritten in the first pass, so a caller that needs it must take it before.
    s.Side(kind, i) = s.Side(kind, i + 1);
    if (movedOpen) {
      QWidget* w = ItemWindow(kind, i);
      SetItemTag(w, i);
      w->setWindowTitle(ItemCaption(kind, i));
      ApplyItemWindowTexts(kind, i);
      // Called by name, after the tag is set, so the window loads from its new slot. A window
      // without such a method is left as it is.
      QMetaObject::invokeMethod(w, "Form_Load");
    }
  }
  // The last slot's record now lives one slot lower, or was itself the one removed, so its window
  // must go. For k = c - 1 the loop above does not run and this is the whole removal.
  if (WindowShown(kind, c - 1)) CloseItemWindow(kind, c - 1);
  ClearValidity(kind, c - 1);
  s.Count(kind) = static_cast<std::int16_t>(c - 1);
}

void RemoveWaveItem(int slot) { RemoveItem(ItemKind::Wave, slot); }
void RemoveMeasureItem(int slot) { RemoveItem(ItemKind::Measure, slot); }
void RemoveDataItem(int slot) { RemoveItem(ItemKind::Data, slot); }
void RemoveRecordItem(int slot) { RemoveItem(ItemKind::Record, slot); }
void RemoveMemoryWaveItem(int slot) { RemoveItem(ItemKind::MemoryWave, slot); }

// Windows are closed before the count drops to 0, as the count bounds the loop. Records and tree
// nodes stay, and the sheet is not marked as modified.
void CloseAllSheetItems() {
  SheetState& s = Sheet();
  for (ItemKind kind : kFileKindOrder) {
    for (int i = 0; i < s.Count(kind); ++i)
      if (WindowShown(kind, i)) CloseItemWindow(kind, i);
    s.Count(kind) = 0;
  }
}

void ShowDataSheetItems() {
  SheetState& s = Sheet();
  if (!s.DataSheetTree) return;
  // The node is deleted only if it is still found in the tree; otherwise it may be gone already
  // and the pointer is just dropped. Deleting it takes the item nodes with it, and AddItemNode
  // stores new pointers below.
  if (s.SheetNode && IsDataSheetOpen()) delete s.SheetNode;
  s.SheetNode = nullptr;
  if (!s.RootNode) return;
  s.SheetNode = new QTreeWidgetItem(s.RootNode, QStringList(s.DataSheetName));
  s.SheetNode->setIcon(0, DataBrowserIcon(2));
  s.SheetNode->setFlags(s.SheetNode->flags() | Qt::ItemIsEditable);
  for (ItemKind kind : kFileKindOrder) {
    for (int i = 0; i < s.Count(kind); ++i) {
      // Wave, Measure and Data windows get their texts before the tag, Record and Memory Wave
      // windows after it. Either call opens the window if needed.
      if (kind != ItemKind::Record && kind != ItemKind::MemoryWave) ApplyItemWindowTexts(kind, i);
      QWidget* w = ItemWindow(kind, i);
      // Uses the model stored with the item, not the connected device, so a sheet saved with the
      // logic analyser shows its LA box without one.
      if (kind == ItemKind::Wave) LayoutSourceBoxes(w, s.WaveItems[i].LaModel);
      SetItemTag(w, i);
      if (kind == ItemKind::Record || kind == ItemKind::MemoryWave) ApplyItemWindowTexts(kind, i);
      w->setWindowTitle(ItemCaption(kind, i));
      ShowWindow(w);
      AddItemNode(kind, i);
      if (kind == ItemKind::Data) LayoutChannelOptions(w);
    }
  }
}

}  // namespace tv
