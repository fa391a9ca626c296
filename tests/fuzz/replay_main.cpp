// Runs a target without libFuzzer, over the files and folders that the command line names.

#include <filesystem>
#include <iostream>
#include <set>
#include <vector>

#include "support/scratch.h"
#include "target.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::set<fs::path> files;
    for (const fs::path path : std::span(argv, argc).subspan(1)) {
        if (fs::is_directory(path))
            files.insert(fs::directory_iterator(path), {});
        else
            files.insert(path);
    }
    for (const fs::path& file : files) {
        std::cerr << "Running " << file.string() << '\n';
        const std::string bytes = support::ReadFile(file);
        // Of the exact size, so that AddressSanitizer sees a read past the end.
        fuzz::Run(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    return files.empty() ? EXIT_FAILURE : EXIT_SUCCESS;
}
