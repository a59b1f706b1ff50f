// Opening the largest record (1,953 frames) against a raw zlib inflate of the same stream into a
// fresh buffer of the reader's size, and one replay frame at 700 x 500 with its status line, as a
// window draws it (over its cached empty plot, into the pictures it keeps), against a bare QImage
// fill of the same size. The figures print as ratios to those same-run baselines. Then the
// processor time per frame of a maximised Record window replaying at 50 ms, painted on the screen,
// against the least a frame demands of that window, drawn plainly on a 50 ms timer of its own over
// the same places (the last trace's pixels put back from the empty plot, the next frame's points
// joined pixel by pixel, the columns they touch shown again, the slider moved, the counter
// written and shown): both wake, draw and reach the screen alike, so the ratio is what the
// window adds to a frame. The two run in turns, in processor time, so that the ratio holds
// however busy the machine is. Offscreen by default; with --on-x-display (QT_QPA_PLATFORM=xcb, an
// X server such as Xvfb) the same replay on a real display, and with --replay-only that alone.
// The program exits non-zero when a figure is over its limit or was not measured.
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QPainter>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <zlib.h>

#include "BenchReport.h"
#include "core/UiService.h"
#include "fixtures/RecordFixtures.h"
#include "record/RecordDraw.h"
#include "record/RecordFile.h"
#include "record/frmRecordPlay.h"
#include "sheet/FileFunc.h"
#include "sheet/SheetState.h"
#include "text/LoadLanguage.h"
#include "wave/ScreenCanvas.h"

namespace {

using tvbench::ProcessCpuSeconds;
using tvbench::WallSeconds;

const QByteArray& Largest() {
  static const QByteArray bytes = tvfix::LargestRecord();
  return bytes;
}

void BM_OpenLargest(benchmark::State& state) {
  for (auto _ : state) {
    tv::RecordReadResult r = tv::ReadRecordFile(Largest());
    tv::RecordItem item;
    tv::TakeOverRecord(item, std::move(r.Content));
    benchmark::DoNotOptimize(item.Samples.constData());
  }
}

// zlib alone, as an open must use it: one call into a fresh buffer of the reader's size.
void BM_RawInflate(benchmark::State& state) {
  const QByteArray stream = Largest().mid(tv::kRecordHeaderSize);
  for (auto _ : state) {
    QByteArray out(tv::kRecordBufferSize, Qt::Uninitialized);
    uLongf n = static_cast<uLongf>(out.size());
    uncompress(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(stream.constData()),
               static_cast<uLong>(stream.size()));
    benchmark::DoNotOptimize(out.data());
  }
}

tv::RecordItem ReplayItem() {
  tv::RecordItem item;
  tv::RecordReadResult r = tv::ReadRecordFile(tvfix::GoodRecord(40));
  tv::TakeOverRecord(item, std::move(r.Content));
  item.ColourDisplay = true;
  item.ReplayState = 0;
  return item;
}

// As the window draws a frame change: the frame over its cached plot and the status line, into
// the two pictures it keeps.
void BM_ReplayFrame(benchmark::State& state) {
  tv::RecordItem item = ReplayItem();
  tv::GridCache grid, words;
  tv::DrawnPixels trace;
  QImage frame, status;
  for (auto _ : state) {
    item.CurrentFrame = static_cast<std::int16_t>(item.CurrentFrame % item.LastFrame + 1);
    tv::DrawRecordFrameOver(frame, grid, item, QSize(700, 500), trace);
    tv::DrawRecordStatusInto(status, QSize(700, 33), tv::RecordStatusWord(0, 1), tv::RecordCounterText(item), &words);
    benchmark::DoNotOptimize(frame.constBits());
    benchmark::DoNotOptimize(status.constBits());
  }
}

void BM_ImageFill(benchmark::State& state) {
  for (auto _ : state) {
    QImage image(700, 500, QImage::Format_RGB32);
    image.fill(Qt::black);
    benchmark::DoNotOptimize(image.constBits());
  }
}

BENCHMARK(BM_OpenLargest)->Unit(benchmark::kMillisecond)->Repetitions(5)->MinTime(0.2);
BENCHMARK(BM_RawInflate)->Unit(benchmark::kMillisecond)->Repetitions(5)->MinTime(0.2);
BENCHMARK(BM_ReplayFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->MinTime(0.2);
BENCHMARK(BM_ImageFill)->Unit(benchmark::kMicrosecond)->Repetitions(5)->MinTime(0.2);

// The file dialog answers with the record to open.
class OpenRecordUi : public tv::UiService {
 public:
  explicit OpenRecordUi(QString path) : path_(std::move(path)) {}
  tv::MsgResult Message(const tv::MessageRequest&) override { return tv::MsgResult::Ok; }
  QString FileName(const tv::FileDialogRequest&) override { return path_; }

 private:
  QString path_;
};

// Processor seconds (user and system) of a process from /proc; -1 when it cannot be read.
double ProcessCpuOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  double utime = 0, stime = 0;
  for (int k = 3; k <= 15 && rest >> field; ++k) {
    if (k == 14) utime = std::stod(field);
    if (k == 15) stime = std::stod(field);
  }
  return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The X server that xvfb-run started beside this program (a child of the same parent), or 0.
pid_t SiblingXServer() {
  const pid_t parent = getppid();
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool number = false;
    const pid_t pid = entry.toInt(&number);
    if (!number) continue;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto open = text.find('('), close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::istringstream rest(text.substr(close + 2));
    std::string state;
    pid_t ppid = 0;
    rest >> state >> ppid;
    if (ppid == parent && text.substr(open + 1, close - open - 1) == "Xvfb") return pid;
  }
  return 0;
}

struct ReplayFigures {
  std::vector<double> ratios;     // processor time per frame over the plain frame's per tick
  std::vector<double> shares;     // processor time over wall time while replaying
  std::vector<double> xShares;    // the X server's, when there is one beside
};

// Runs the event loop for `ms`.
void Wait(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// A bare widget that shows its image: the rectangles it was told changed, each copied whole, or
// the region it is asked to paint besides.
class BarePicture : public QWidget {
 public:
  BarePicture(QWidget* parent, const QImage& image) : QWidget(parent), image(image.convertToFormat(QImage::Format_RGB32)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  void Show(std::vector<QRect> rects) {
    QRegion changed;
    for (const QRect& r : rects) changed += r;
    changed_ = std::move(rects);
    update(changed);
  }
  QImage image;

 protected:
  // Each rectangle the painter's only clip, so that it is copied row by row, not blended span by
  // span through the whole region.
  void paintEvent(QPaintEvent* event) override {
    QPainter p(this);
    const std::vector<QRect> rects = changed_.empty() ? std::vector<QRect>(event->region().begin(), event->region().end())
                                                      : std::exchange(changed_, {});
    for (const QRect& r : rects) {
      p.setClipRect(r);
      p.drawImage(r.topLeft(), image, r);
    }
  }

 private:
  std::vector<QRect> changed_;
};

// The least a replay frame demands of the maximised window, drawn plainly, on a 50 ms timer of
// its own: on a bare widget in the picture's place, the pixels of the last trace put back from the
// empty plot and the next frame's points joined by straight lines pixel by pixel, the columns they
// touch (in sixteen bands) shown again; the window's slider moved to the frame; the counter
// written on a bare widget in the status line's place and shown again. What reaches the screen
// goes the window's way, through its backing store.
class PlainFrames {
 public:
  explicit PlainFrames(tv::frmRecordPlay& w)
      : w_(w), item_(tv::Sheet().RecordItems[0]),
        plot_(tv::DrawRecordEmptyPlot(item_, w.RecordWavePic->size())),
        picture_(w.RecordWavePic->parentWidget(), plot_), status_(w.PicMsg->parentWidget(), w.PicMsg->Image()) {
    picture_.setGeometry(w.RecordWavePic->geometry());
    status_.setGeometry(w.PicMsg->geometry());
    font_.setBold(true);
    bandWidth_ = std::max(32, (plot_.width() + 15) / 16);
    timer_.setTimerType(Qt::PreciseTimer);  // as the replay's own timer
    timer_.setInterval(50);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
  }
  // The bare widgets take the places of the window's picture and status line, hidden meanwhile.
  void Start() {
    w_.RecordWavePic->hide();
    w_.PicMsg->hide();
    picture_.show();
    status_.show();
    timer_.start();
  }
  void Stop() {
    timer_.stop();
    picture_.hide();
    status_.hide();
    w_.RecordWavePic->show();
    w_.PicMsg->show();
  }
  int ticks = 0;

 private:
  struct Band {
    int top = 1, bottom = 0;
  };
  void Tick() {
    ++ticks;
    frame_ = frame_ % item_.LastFrame + 1;
    QImage& image = picture_.image;
    auto* bits = reinterpret_cast<QRgb*>(image.bits());
    const auto* plot = reinterpret_cast<const QRgb*>(plot_.constBits());
    const int stride = static_cast<int>(image.bytesPerLine() / 4);
    for (std::uint32_t o : drawn_) bits[o] = plot[o];
    drawn_.clear();
    std::vector<Band> before(bands_.size());
    before.swap(bands_);
    bands_.assign(before.size() ? before.size() : 16, Band{});
    const std::int16_t* s = item_.Samples.constData() + (frame_ - 1) * std::size_t{tv::kRecordFrameSize};
    const double W = image.width() - 50, scale = (image.height() - 50) / 200.0, step = W / 600;
    const QRgb colour = tv::RecordTraceColour(item_).rgb();
    auto put = [&](int x, int y) {
      if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
      const std::uint32_t o = static_cast<std::uint32_t>(y * stride + x);
      bits[o] = colour;
      drawn_.push_back(o);
      Band& b = bands_[static_cast<std::size_t>(std::min(x / bandWidth_, static_cast<int>(bands_.size()) - 1))];
      if (b.top > b.bottom) b.top = b.bottom = y;
      b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
    };
    double x0 = 25, y0 = 25 + s[213] * scale;
    for (int k = 214; k < tv::kRecordFrameSize; ++k) {
      const double x1 = k == 214 ? 25 : 25 + W / 300 + (k - 215) * step, y1 = 25 + s[k] * scale;
      if (x1 > W + 25) break;
      const int n = std::max(1, static_cast<int>(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))));
      for (int i = 0; i <= n; ++i) put(static_cast<int>(x0 + (x1 - x0) * i / n), static_cast<int>(y0 + (y1 - y0) * i / n));
      x0 = x1, y0 = y1;
    }
    std::vector<QRect> changed;
    for (std::size_t i = 0; i < bands_.size(); ++i) {
      Band b = bands_[i];
      if (i < before.size() && before[i].top <= before[i].bottom)
        b = b.top > b.bottom ? before[i] : Band{std::min(b.top, before[i].top), std::max(b.bottom, before[i].bottom)};
      if (b.top <= b.bottom) changed.emplace_back(static_cast<int>(i) * bandWidth_, b.top, bandWidth_, b.bottom - b.top + 1);
    }
    picture_.Show(std::move(changed));
    {
      const QSignalBlocker quiet(w_.SliderFrame);
      w_.SliderFrame->setValue(frame_);
    }
    const QRect counter(status_.image.width() - 86, 0, 86, status_.image.height());
    QPainter p(&status_.image);
    p.fillRect(counter, Qt::black);
    p.setFont(font_);
    p.setPen(QColor(0, 255, 0));
    p.drawText(counter.adjusted(16, 8, 0, 0), Qt::AlignLeft | Qt::AlignTop,
               QString::number(frame_) + QLatin1Char('/') + QString::number(item_.LastFrame));
    p.end();
    status_.Show({counter});
  }

  tv::frmRecordPlay& w_;
  const tv::RecordItem& item_;
  QImage plot_;
  BarePicture picture_, status_;
  QFont font_ = QGuiApplication::font();
  QTimer timer_;
  int bandWidth_ = 32, frame_ = 0;
  std::vector<std::uint32_t> drawn_;
  std::vector<Band> bands_;
};

// A Record window maximised in a 1920 x 1080 document area with the largest record, in rounds:
// one second replaying at 50 ms, then one second paused while the plain frames run on their own
// 50 ms timer over the same window. Empty when the replay did not run.
ReplayFigures MaximisedReplay(int rounds) {
  using namespace tv;
  ReplayFigures out;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("largest.rcd"));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(Largest()) != Largest().size()) return out;
  f.close();
  OpenRecordUi ui(path);
  ScopedUi scoped(ui);
  Language() = 1;
  QMdiArea mdi;
  mdi.resize(1920, 1080);
  mdi.show();
  Sheet().MdiArea = &mdi;
  InstallRecordWindows();
  Sheet().RecordCount = 1;
  Sheet().RecordItems[0].ReplayInterval = 0.05;
  Sheet().RecordItems[0].Cyclic = true;
  auto* w = qobject_cast<frmRecordPlay*>(ItemWindow(ItemKind::Record, 0));
  SetItemTag(w, 0);
  if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->showMaximized();
  Wait(100);  // the first tick
  w->OpenRecordFile();
  Wait(500);
  if (Sheet().RecordItems[0].ReplayState == 0) {
    std::printf("\nMaximised Record window (%d x %d picture) on the \"%s\" platform, replaying at 50 ms\n",
                w->RecordWavePic->width(), w->RecordWavePic->height(), qPrintable(QGuiApplication::platformName()));
    int frames = 0;
    QObject::connect(&w->Player, &RecordPlayer::frameChanged, [&] { ++frames; });
    PlainFrames plain(*w);
    const pid_t xServer = SiblingXServer();
    for (int round = 0; round < rounds; ++round) {
      w->Player.Start();
      Wait(100);
      frames = 0;
      double cpu0 = ProcessCpuSeconds(), wall0 = WallSeconds();
      const double x0 = xServer ? ProcessCpuOf(xServer) : 0;
      Wait(1000);
      const double replayCpu = ProcessCpuSeconds() - cpu0, replayWall = WallSeconds() - wall0;
      const double xCpu = xServer ? ProcessCpuOf(xServer) - x0 : 0;
      const int shown = frames;
      w->Player.Pause();
      plain.Start();
      Wait(100);
      plain.ticks = 0;
      cpu0 = ProcessCpuSeconds();
      Wait(1000);
      const double idleCpu = ProcessCpuSeconds() - cpu0;
      const int idleTicks = plain.ticks;
      plain.Stop();
      if (shown <= 0 || idleTicks <= 0 || idleCpu <= 0) return {};
      const double perFrame = replayCpu / shown, perTick = idleCpu / idleTicks;
      std::printf("round %d: %d frames, %.1f us a frame (%.2f %% of a core); plain: %d frames, %.1f us a frame%s\n",
                  round + 1, shown, perFrame * 1e6, 100 * replayCpu / replayWall, idleTicks, perTick * 1e6,
                  xServer ? qPrintable(QStringLiteral("; X server %1 % of a core").arg(100 * xCpu / replayWall, 0, 'f', 2))
                          : "");
      out.ratios.push_back(perFrame / perTick);
      out.shares.push_back(100 * replayCpu / replayWall);
      if (xServer) out.xShares.push_back(100 * xCpu / replayWall);
    }
  }
  w->close();
  delete w;
  Sheet().MdiArea = nullptr;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  bool replayOnly = false, onX = false;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--replay-only") == 0) replayOnly = true;
    else if (std::strcmp(argv[i], "--on-x-display") == 0) onX = true;
    else args.push_back(argv[i]);
  }
  int n = static_cast<int>(args.size());
  args.push_back(nullptr);
  qputenv("QT_QPA_PLATFORM", onX ? "xcb" : "offscreen");
  QApplication app(n, args.data());  // texts need the font database; the window needs widgets
  tvbench::Verdicts& v = tvbench::Verdict();
  if (!replayOnly) {
    const tvbench::TimesReporter r = tvbench::RunBenchmarks(n, args.data());
    v.AtMost("open the largest record (1,953 frames)", "raw zlib inflate into a fresh buffer, the best of each", 1.5,
             r.BestRatio("BM_OpenLargest", "BM_RawInflate"));
    v.AtMost("one replay frame + status line, 700 x 500", "QImage fill of the same size", 3,
             r.Ratios("BM_ReplayFrame", "BM_ImageFill"));
  }
  const ReplayFigures replay = MaximisedReplay(9);
  const std::string where = onX ? ", on an X display" : ", offscreen";
  if (!replay.shares.empty())
    std::printf("\nprocess %.2f %% of a core while replaying (median)%s\n", tvbench::Verdicts::Median(replay.shares),
                replay.xShares.empty()
                    ? ""
                    : qPrintable(QStringLiteral("; the X server %1 %").arg(tvbench::Verdicts::Median(replay.xShares), 0, 'f', 2)));
  v.AtMost("replay at 50 ms, maximised, CPU per frame" + where, "plain frames on a 50 ms timer over the same window, per frame",
           onX ? 1.6 : 1.5, replay.ratios);
  return v.ExitCode();
}
