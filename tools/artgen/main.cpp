// morvane_artgen: writes the placeholder asset package described by a manifest.
#include "Artgen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Turns the command line into options, runs the generator once and reports its outcome as messages
// and an exit status. Parsing finishes and the required manifest and output folder are checked
// before any work starts. Status 2 means a bad command line, 1 means an unread manifest or, under
// --strict, reported errors, and 0 covers the rest.
void usage() {
    std::fprintf(stderr,
                 "usage: morvane_artgen --manifest FILE --out DIR [--files DIR] [--font TTF] [--jobs N]\n"
                 "                      [--force] [--strict]\n"
                 "  --files   folder of the package's real files (default: the manifest's folder/files)\n"
                 "  --font    TrueType face for labels and bitmap fonts\n"
                 "  --force   remake every file, not just the changed ones\n"
                 "  --strict  exit with status 1 when any line was skipped or failed\n");
}

}  // namespace

int main(int argc, char** argv) {
    artgen::Options options;
    options.fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    bool strict = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Captures i by reference and steps it, so the loop skips the consumed value: with --out
        // at index 1, it returns argv[2] and parsing resumes at 3. A missing value ends the
        // program here.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "morvane_artgen: %s needs a value\n", arg.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--manifest") options.manifest = value();
        else if (arg == "--out") options.outDir = value();
        else if (arg == "--files") options.filesDir = value();
        else if (arg == "--font") options.fontPath = value();
        else if (arg == "--jobs") options.jobs = static_cast<unsigned>(std::strtoul(value(), nullptr, 10));
        else if (arg == "--force") options.force = true;
        else if (arg == "--strict") strict = true;
        else {
            usage();
            return 2;
        }
    }
    if (options.manifest.empty() || options.outDir.empty()) {
        usage();
        return 2;
    }
    // Done after the loop, so --files and --manifest may come in either order. A manifest of
    // pkg/list.txt gives pkg/files; a bare list.txt gives files in the working directory.
    if (options.filesDir.empty()) options.filesDir = options.manifest.parent_path() / "files";

    artgen::Report report = artgen::run(options);
    for (const std::string& warning : report.warnings) std::fprintf(stderr, "morvane_artgen: warning: %s\n", warning.c_str());
    for (const std::string& error : report.errors) std::fprintf(stderr, "morvane_artgen: error: %s\n", error.c_str());
    // A run that changed nothing and had no errors prints no summary, even if it gave warnings.
    if (report.generated > 0 || report.removed > 0 || !report.errors.empty())
        std::printf("morvane_artgen: %zu made, %zu up to date, %zu removed, %zu problems\n", report.generated,
                    report.upToDate, report.removed, report.errors.size());
    if (!report.manifestRead) return 1;
    // Without --strict, errors are printed but the status stays 0; warnings don't affect it in
    // either mode.
    return strict && !report.errors.empty() ? 1 : 0;
}
