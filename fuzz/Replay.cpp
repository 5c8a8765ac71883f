// Plays scripted games outside the fuzzer, for a debugger, valgrind or a build without clang:
//   tarnvel_replay INPUT...               replays fuzzer inputs (files or directories)
//   tarnvel_replay --seed N               plays the random game of seed N
//   tarnvel_replay --record N BYTES FILE  writes the random game of seed N, cut to about BYTES
//                                         bytes, as a fuzzer input
// Text is drawn with the program's own fonts. The exit code is 1 when a game broke what must
// always hold.

#include "player/ScriptedGame.h"
#include "ui/text/glyphs/GlyphFontEngine.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: tarnvel_replay INPUT...\n"
                         "       tarnvel_replay --seed N\n"
                         "       tarnvel_replay --record N BYTES FILE\n");
    return 2;
}

int ReplayFile(const std::filesystem::path& path, TFontEngine& fonts) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Script::TStats stats;
    std::string report = Script::PlayInput(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                           bytes.size(), fonts, &stats);
    std::printf("%s: %s; %s\n", path.c_str(), report.empty() ? "ok" : "FAILED",
                stats.Summary().c_str());
    if (!report.empty())
        std::printf("%s", report.c_str());
    return report.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return Usage();

    if (args[0] == "--record") {
        if (args.size() != 4)
            return Usage();
        Script::TRandomChoices random(std::strtoull(args[1].c_str(), nullptr, 0));
        Script::TRecordingChoices choices(random, std::strtoull(args[2].c_str(), nullptr, 0));
        Script::TSettings settings = Script::InputSettings(choices);
        TGlyphFontEngine fonts;
        Script::TScriptedGame play(choices, fonts, settings);
        play.Play();
        std::ofstream(args[3], std::ios::binary) << choices.Recorded();
        std::printf("%s: %zu bytes; %s\n", args[3].c_str(), choices.Recorded().size(),
                    play.Stats().Summary().c_str());
        return play.Violations().empty() ? 0 : 1;
    }

    TGlyphFontEngine fonts;
    if (args[0] == "--seed") {
        if (args.size() != 2)
            return Usage();
        Script::TRandomChoices choices(std::strtoull(args[1].c_str(), nullptr, 0));
        Script::TSettings settings = Script::RandomSettings(choices);
        Script::TScriptedGame play(choices, fonts, settings);
        int code = play.Play();
        std::printf("seed %s: exit code %d; %s\n", args[1].c_str(), code,
                    play.Stats().Summary().c_str());
        for (const std::string& v : play.Violations())
            std::printf("  %s\n", v.c_str());
        return code == 0 && play.Violations().empty() ? 0 : 1;
    }

    int failed = 0;
    for (const std::string& arg : args) {
        std::filesystem::path path(arg);
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::directory_iterator(path))
                if (entry.is_regular_file())
                    failed |= ReplayFile(entry.path(), fonts);
        } else {
            failed |= ReplayFile(path, fonts);
        }
    }
    return failed;
}
