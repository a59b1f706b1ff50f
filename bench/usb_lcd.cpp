// The 74,880-byte screen image through the whole USB stack (link client, access library, driver,
// in-process simulated instrument), beside the access library alone (limit 18x), and the access
// library beside a plain copy of the same bytes (limit 16x).
#include "BenchReport.h"

#include <QCoreApplication>
#include <cstring>
#include <memory>
#include <vector>

#include "EmulatorBench.h"
#include "Vexalusb4400_UI.h"
#include "core/ProgramClock.h"
#include "link/USB_FUNC.h"
#include "link/VQ4400Cmd.h"

namespace {

constexpr int kImage = 74880;

// One simulated instrument on the driver, and the program's link up over USB.
struct Bench : tvbench::EmulatorOnUsb {
  Bench() : EmulatorOnUsb("bench_usb_lcd", false) {
    tv::SetClock(&clock);  // the 100 ms pauses after each command cost no time here
    tv::Link().Connected = true;
  }
  tv::VirtualClock clock{0};
};

Bench& Setup() {
  static Bench b;
  return b;
}

void BM_ReadLcdImage_WholeStack(benchmark::State& state) {
  Setup();
  QByteArray image(kImage, '\0');
  for (auto _ : state) {
    if (!tv::ReadLcdImage(image)) state.SkipWithError("ReadLcdImage failed");
    benchmark::DoNotOptimize(image.data());
  }
  state.SetBytesProcessed(state.iterations() * kImage);
}
BENCHMARK(BM_ReadLcdImage_WholeStack)->Unit(benchmark::kMicrosecond)->Repetitions(3)->MinTime(0.2)->MeasureProcessCPUTime();

void BM_ReadUSB_AccessLibrary(benchmark::State& state) {
  Bench& b = Setup();
  const std::string screen = b.instrument.Execute(":LCD:DATA?")->bytes;
  std::string message(12, '\0');
  message[0] = 2;
  message[2] = static_cast<char>(0xFF);
  for (int i = 0; i < 4; ++i) message[4 + i] = static_cast<char>((screen.size() >> (8 * i)) & 0xFF);
  message[8] = 1;
  message += screen;
  std::vector<uint8_t> image(kImage);
  for (auto _ : state) {
    b.usb.InjectBulkIn(message);
    uint32_t size = kImage;
    if (!ReadUSB(0, &size, image.data())) state.SkipWithError("ReadUSB failed");
    benchmark::DoNotOptimize(image.data());
  }
  state.SetBytesProcessed(state.iterations() * kImage);
}
BENCHMARK(BM_ReadUSB_AccessLibrary)->Unit(benchmark::kMicrosecond)->Repetitions(3)->MinTime(0.2)->MeasureProcessCPUTime();

void BM_PlainCopy(benchmark::State& state) {
  std::vector<uint8_t> from(kImage, 0x5A), to(kImage);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kImage);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kImage);
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMicrosecond)->Repetitions(3)->MinTime(0.2)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
  return tvbench::RunRatioFigures(
      argc, argv,
      {{"screen image through the whole USB stack", "the access library alone", 18, "BM_ReadLcdImage_WholeStack",
        "BM_ReadUSB_AccessLibrary"},
       {"screen image through the access library", "a plain copy of the same bytes", 16, "BM_ReadUSB_AccessLibrary",
        "BM_PlainCopy"}});
}
