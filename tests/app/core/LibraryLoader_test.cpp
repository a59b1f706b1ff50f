// ctest-labels: libs
// The program reaches the waveform libraries by name from its own folder; a missing library or
// function fails only the calls that need it and is reported once.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <vector>

#include "core/LibraryLoader.h"
#include "core/UiService.h"

namespace {

// Builds the one application object on the first call and hands the same one to later tests, since
// Qt allows only one at a time. QCoreApplication keeps a reference to argc and uses argv for as
// long as it lives, so both are static and declared ahead of it.
QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "LibraryLoader_test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

// Gives each test a fresh scripted dialog service, so message counts start at zero, while the
// application and the loader are shared by the whole process.
class LibraryLoaderTest : public ::testing::Test {
 protected:
  // The application must exist first: applicationDirPath() needs it, and an empty folder name
  // makes the loader use that path.
  void SetUp() override {
    App();
    tv::Libraries().SetFolder(QString());
  }
  // The loader outlives the test, so a folder set by one test would otherwise carry over into the
  // next.
  void TearDown() override { tv::Libraries().SetFolder(QString()); }
  tv::ScriptedUi ui;
  // Declared after ui, which it refers to, so it is destroyed first and never outlives the service
  // it installed.
  tv::ScopedUi scoped{ui};
};

TEST_F(LibraryLoaderTest, EachLibraryComesFromTheProgramsFolder) {
  // The tests run from the folder the program and its libraries are built into.
  EXPECT_EQ(tv::Libraries().Folder(), QCoreApplication::applicationDirPath());
  // The function is given by its plain exported name, because dlsym looks it up below under the
  // same string.
  struct Case {
    tv::SharedLib lib;
    const char* file;
    const char* function;
  };
  const Case cases[] = {{tv::SharedLib::Kandrel, "libKandrel.so", "WaveZoom"},
                        {tv::SharedLib::Trovick, "libTrovick.so", "WaveZoomV"},
                        {tv::SharedLib::Ombrevo, "libVQ4400_Ombrevo.so", "TransClr"}};
  for (const Case& c : cases) {
    EXPECT_EQ(tv::LibraryLoader::FileName(c.lib), QString::fromLatin1(c.file));
    const QString path = QDir(tv::Libraries().Folder()).filePath(QString::fromLatin1(c.file));
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    QString error;
    const QFunctionPointer f = tv::Libraries().Resolve(c.lib, c.function, &error);
    ASSERT_NE(f, nullptr) << error.toStdString();
    // RTLD_NOLOAD loads nothing: it gives a handle only if this very file is already in the
    // process, which shows that Resolve loaded it from the expected path. The matching dlclose
    // drops just the reference taken here.
    void* handle = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(f), dlsym(handle, c.function)) << c.function;
    dlclose(handle);
  }
  // Trovick's own WaveZoom is its own, not the zoom library's.
  EXPECT_NE(tv::Libraries().Resolve(tv::SharedLib::Trovick, "WaveZoom"),
            tv::Libraries().Resolve(tv::SharedLib::Kandrel, "WaveZoom"));
}

TEST_F(LibraryLoaderTest, TheProgramsCallsReachTheLibraries) {
  // All samples are equal, so dst[599] must be 77 whichever sample it comes from. The starting
  // values 0 and -1 differ from the expected ones, so a call that wrote nothing would fail the
  // checks.
  std::vector<uint16_t> src(600, 77), dst(601, 0);
  int32_t result = -1;
  ASSERT_TRUE(tv::CallWaveZoom(src.data(), dst.data(), 0, 599, 0, 299, 300, &result));
  EXPECT_EQ(result, 1);
  EXPECT_EQ(dst[599], 77);

  std::vector<uint16_t> words{0x0001, 0x0003}, pairs(2);
  ASSERT_TRUE(tv::CallLaWaveZoomOut(words.data(), pairs.data(), 2, 2));
  EXPECT_EQ(pairs, (std::vector<uint16_t>{1, 3}));
  std::vector<uint16_t> wide(4);
  ASSERT_TRUE(tv::CallLAZoomIn(words.data(), wide.data(), 0, 2, 4, 0, 1));
  EXPECT_EQ(wide, (std::vector<uint16_t>{1, 1, 1, 1}));  // the closing word is the last laid out

  tv::StopScreenWindow w;
  ASSERT_TRUE(tv::CallDevGetStopScrWave64(0, 1e6f, 1000, 0, 0, 10e-6, 0, &w));
  // Indexes 440 to 559 are 120 samples in the middle of 1000, with 440 before them and 440 after.
  EXPECT_EQ(w.firstIndex, 440);
  EXPECT_EQ(w.lastIndex, 559);
  EXPECT_EQ(w.lastSampleCol, 297);

  std::vector<uint8_t> bytes{225};
  std::vector<uint16_t> rows(1);
  ASSERT_TRUE(tv::CallWaveZoomV(bytes.data(), rows.data(), 0, 200, 1, 1.0f, 0, 0.5f, 0));
  EXPECT_EQ(rows[0], 175);

  std::vector<uint8_t> pixels{0xFF};
  std::vector<uint32_t> colours(1), mono(1);
  ASSERT_TRUE(tv::CallTransClr(pixels.data(), 1, colours.data()));
  ASSERT_TRUE(tv::CallTransMono(pixels.data(), 1, mono.data()));
  EXPECT_EQ(colours[0], 0xE0E0C0u);
  EXPECT_EQ(mono[0], 0xE0E0C0u);
  // A library or function that failed to load would have left a message here.
  EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(LibraryLoaderTest, AMissingLibraryFailsItsCallsAndIsReportedOnce) {
  QTemporaryDir empty;
  ASSERT_TRUE(empty.isValid());
  tv::Libraries().SetFolder(empty.path());
  // The values 0xBEEF, and -1 for the result, are marks: finding them unchanged shows that a
  // failed call leaves its outputs alone.
  std::vector<uint16_t> src(4, 5), dst(9, 0xBEEF);
  int32_t result = -1;
  EXPECT_FALSE(tv::CallWaveZoom(src.data(), dst.data(), 0, 3, 0, 1, 4, &result));
  EXPECT_FALSE(tv::CallWaveZoom(src.data(), dst.data(), 0, 3, 0, 1, 4, &result));
  EXPECT_EQ(result, -1);
  EXPECT_EQ(dst, std::vector<uint16_t>(9, 0xBEEF));
  // Two failed calls, one message.
  ASSERT_EQ(ui.messages.size(), 1);
  EXPECT_TRUE(ui.messages[0].text.contains(QStringLiteral("\"libKandrel.so\" could not be loaded")))
      << ui.messages[0].text.toStdString();
  EXPECT_TRUE(ui.messages[0].text.contains(QDir::toNativeSeparators(empty.path())));
  EXPECT_EQ(ui.messages[0].icon, tv::MsgIcon::Critical);

  std::vector<uint8_t> pixels{1};
  std::vector<uint32_t> colours(1, 9);
  EXPECT_FALSE(tv::CallTransClr(pixels.data(), 1, colours.data()));
  EXPECT_EQ(colours[0], 9u);
  // Reporting is counted per library: the second missing one adds its own message although the
  // first has been reported.
  ASSERT_EQ(ui.messages.size(), 2);
  EXPECT_TRUE(ui.messages[1].text.contains(QStringLiteral("libVQ4400_Ombrevo.so")));

  // Back in the program's folder the same calls work.
  tv::Libraries().SetFolder(QString());
  // The earlier failure does not stick: after the folder changes, the library is looked for again.
  EXPECT_TRUE(tv::CallWaveZoom(src.data(), dst.data(), 0, 3, 0, 1, 4, &result));
  EXPECT_EQ(result, 1);
}

TEST_F(LibraryLoaderTest, AMissingFunctionIsNamed) {
  QString error;
  EXPECT_EQ(tv::Libraries().Resolve(tv::SharedLib::Kandrel, "NoSuchFunction", &error), nullptr);
  EXPECT_TRUE(error.contains(QStringLiteral("no function \"NoSuchFunction\"")))
      << error.toStdString();
  EXPECT_TRUE(error.contains(QStringLiteral("libKandrel.so")));
  EXPECT_EQ(tv::Libraries().Bind(tv::SharedLib::Kandrel, "NoSuchFunction"), nullptr);
  EXPECT_EQ(tv::Libraries().Bind(tv::SharedLib::Kandrel, "NoSuchFunction"), nullptr);
  // One failed Resolve and two failed Binds of the same name leave a single message between them.
  EXPECT_EQ(ui.messages.size(), 1);
  // The library's other functions still work.
  EXPECT_NE(tv::Libraries().Resolve(tv::SharedLib::Kandrel, "LAZoomIn"), nullptr);
}

}  // namespace
