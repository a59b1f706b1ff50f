// Each waveform library's file exports exactly its C functions (and, for the zoom library, the
// integer and the small class it has always carried), nothing of its internals.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/ExportedNames.h"

namespace {

struct LibraryExports {
  const char* file;
  std::set<std::string> names;
};

TEST(LibraryFiles, ExportExactlyTheirFunctions) {
  const LibraryExports cases[] = {
      {"libKandrel.so",
       {"WaveZoom", "LaWaveZoomOut", "LaWaveZoomIn", "LAZoomIn", "devGetStopScrWave64", "AddNum", "nKandrel",
        "_Z9fnKandrelv", "_ZN8CKandrelC1Ev", "_ZN8CKandrelC2Ev", "_ZN8CKandrelaSERKS_"}},
      {"libTrovick.so",
       {"WaveZoomV", "SetColorTable", "ClrGrade", "PlotGrade", "CopyGrade", "PlotVect", "PlotXY", "PlotDXO",
        "PlotStop", "WaveZoom"}},
      {"libVQ4400_Ombrevo.so", {"TransClr", "TransMono"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(tvtest::ExportedNames(c.file), c.names);
  }
}

}  // namespace
