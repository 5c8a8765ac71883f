// The executable of app/Main.cpp with one difference, for measuring the dog's episode on the
// real back end: the dog's draw comes up the first time it is made, so the approach starts on
// the first tick of the first game with the car on the road. Everything else, the later draws
// included, is the run time's own generator. The shipped program has no such switch.

#include "DesktopProgram.h"
#include "ui/runtime/RandomGenerator.h"
#include "ui/runtime/RunTime.h"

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

} // namespace

int main(int, char** argv) {
    TDogAtOnce random;
    SetRandomGenerator(&random);
    return RunOnTheDesktop(argv[0], "tarnvel_dog_episode");
}
