// Replays fuzz inputs through a fuzz target's LLVMFuzzerTestOneInput, for
// the normal test run (built with the project's compiler, without
// libFuzzer). Each argument is a file or a folder; a folder's files (not
// those whose names start with a dot) are replayed in name order. A failed
// check or a sanitizer report aborts the run, and the name of the input
// being replayed was printed just before.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void replayFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::printf("replay %s (%zu bytes)\n", path.string().c_str(), bytes.size());
  std::fflush(stdout);
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  size_t replayed = 0;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path arg(argv[i]);
    if (!std::filesystem::is_directory(arg)) {
      if (!std::filesystem::exists(arg)) {
        std::printf("missing input %s\n", argv[i]);
        return 1;
      }
      replayFile(arg);
      ++replayed;
      continue;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(arg))
      if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) replayFile(file);
    replayed += files.size();
  }
  std::printf("%zu inputs replayed\n", replayed);
  return 0;
}
