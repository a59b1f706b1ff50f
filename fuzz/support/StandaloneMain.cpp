// Replays fuzz inputs without libFuzzer: every file named on the command line (or found in a
// folder named there), then a fixed series of pseudo-random inputs and mutations of the seeds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
std::vector<uint8_t> ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Run(const std::vector<uint8_t>& bytes) {
  // Copy into a buffer of exactly the input's size so that an overrun is seen by the sanitizer.
  std::vector<uint8_t> exact(bytes);
  LLVMFuzzerTestOneInput(exact.empty() ? nullptr : exact.data(), exact.size());
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::vector<uint8_t>> seeds;
  for (int i = 1; i < argc; ++i) {
    std::filesystem::path p(argv[i]);
    std::error_code ec;
    if (std::filesystem::is_directory(p, ec)) {
      for (const auto& e : std::filesystem::directory_iterator(p, ec))
        if (e.is_regular_file()) seeds.push_back(ReadAll(e.path()));
    } else if (std::filesystem::is_regular_file(p, ec)) {
      seeds.push_back(ReadAll(p));
    }
  }
  for (const auto& s : seeds) Run(s);

  const char* env = std::getenv("TV_FUZZ_RUNS");
  const int runs = env ? std::atoi(env) : 3000;
  std::mt19937 rng(12345);
  for (int r = 0; r < runs; ++r) {
    std::vector<uint8_t> in;
    if (!seeds.empty() && (r % 2 == 0)) {
      in = seeds[rng() % seeds.size()];
      const int flips = 1 + static_cast<int>(rng() % 8);
      for (int f = 0; f < flips && !in.empty(); ++f) {
        switch (rng() % 4) {
          case 0: in[rng() % in.size()] = static_cast<uint8_t>(rng()); break;
          case 1: in.resize(rng() % (in.size() + 1)); break;
          case 2: in.insert(in.begin() + static_cast<long>(rng() % (in.size() + 1)), static_cast<uint8_t>(rng())); break;
          default: in.erase(in.begin() + static_cast<long>(rng() % in.size())); break;
        }
      }
    } else {
      in.resize(rng() % 512);
      for (auto& b : in) b = static_cast<uint8_t>(rng());
    }
    Run(in);
  }
  std::printf("%zu seeds and %d generated inputs passed\n", seeds.size(), runs);
  return 0;
}
