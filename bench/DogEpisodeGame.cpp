// The executable of app/Main.cpp with one difference, for measuring the dog's episode on the
// real back end: the dog's draw comes up the first time it is made, so the approach starts on
// the first tick of the first game with the car on the road. Everything else, the later draws
// included, is the run time's own generator. The shipped program has no such switch.

#include "Application.h"
#include "GlyphFontEngine.h"
#include "NoDisplayError.h"
#include "RandomGenerator.h"
#include "RunTime.h"
#include "SdlDesktop.h"
#include "Tarnvel.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

class TDogAtOnce : public TRandomGenerator {
public:
    std::int16_t Next(std::int16_t range) override {
        if (range == DogRange && !FForced) {
            FForced = true;
            return DogDraw;
        }
        return TRandomGenerator::Next(range);
    }

private:
    // The game tick's trigger: Random(20000) == 8.
    static constexpr std::int16_t DogRange = 20000;
    static constexpr std::int16_t DogDraw = 8;
    bool FForced = false;
};

std::string ExecutablePath(const char* argv0) {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(argv0 ? argv0 : "tarnvel") : path.string();
}

} // namespace

int main(int, char** argv) {
    TDogAtOnce random;
    SetRandomGenerator(&random);
    try {
        TSdlDesktop desktop("Tarnvel");
        TGlyphFontEngine fonts;
        TApplication application(desktop, fonts);
        application.SetExeName(ExecutablePath(argv[0]));
        return Tarnvel(application);
    } catch (const TNoDisplayError& error) {
        std::fprintf(stderr, "tarnvel_dog_episode: %s\n", error.what());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tarnvel_dog_episode: %s\n", error.what());
        return 1;
    }
}
