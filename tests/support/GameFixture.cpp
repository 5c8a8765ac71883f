// The game on the headless back end for the game's tests: scripted draws, names for cases.

#include "GameFixture.h"

#include "Tarnvel.h"
#include "ui/runtime/RunTime.h"

#include <cctype>

// Works byte by byte: "car-1 ok" becomes "car_1_ok". Different labels can meet in one name, as "a
// b" and "a-b" do, so labels within a suite must differ in more than punctuation. The cast is
// needed because isalnum is undefined for negative char values.
std::string TestName(const std::string& label) {
    std::string name;
    for (char c : label)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// Looks the range up with find, so a draw does not create an empty queue. A queued value is
// returned as it is, without a check that it lies within the range.
std::int16_t TScriptedRandom::Next(std::int16_t range) {
    std::int16_t value = 0;
    auto it = FQueued.find(range);
    if (it != FQueued.end() && !it->second.empty()) {
        value = it->second.front();
        it->second.pop_front();
    }
    FDraws.emplace_back(range, value);
    return value;
}

// Values are used in the order queued: Queue(5, 3, 2) and then Queue(5, 1) make Next(5) give 3, 3,
// 1 and after that 0. A count of zero or less queues nothing.
void TScriptedRandom::Queue(std::int16_t range, std::int16_t value, int count) {
    for (int i = 0; i < count; ++i)
        FQueued[range].push_back(value);
}

std::size_t TScriptedRandom::Queued(std::int16_t range) const {
    auto it = FQueued.find(range);
    return it == FQueued.end() ? 0 : it->second.size();
}

int TScriptedRandom::DrawCount(std::int16_t range) const {
    int count = 0;
    for (const auto& draw : FDraws)
        count += draw.first == range;
    return count;
}

TGameFixture::TGameFixture() {
    InitializeVorns();
    RunOn(Desk);
    SetRandomGenerator(&Rng);
}

void TGameFixture::RunOn(TDesktop& desktop) {
    // The application in use is gone before the next one is made, which becomes the one.
    App.reset();
    App = std::make_unique<TApplication>(desktop, Fonts);
}

// The application goes first, while the desktop, fonts and generator it may use still exist; left
// to the members' own order, Rng would be destroyed before App. The global generator pointer is
// then cleared before Rng goes.
TGameFixture::~TGameFixture() {
    App.reset();
    SetRandomGenerator(nullptr);
    InitializeVorns();
}

TBoxAnswer TGameFixture::AcceptName() {
    TBoxAnswer answer = THeadlessDesktop::Ok();
    answer.Role = TWindowRole::InputBox;
    answer.Caption = "Tarnvel County Registrar";
    return answer;
}

void TGameFixture::Start(TBoxAnswer nameAnswer) {
    // Queued before start-up, because the name prompt appears during it.
    Desk.ExpectBox(std::move(nameAnswer));
    StartTarnvel(*App);
    App->MainForm()->Show();
    App->ProcessMessages();
}

void TGameFixture::Play() {
    Start();
    PressEsc();
    // With 0 ms the waiting loop is skipped and only pending messages are handled, so the posted
    // Esc takes effect without the clock moving on.
    RunFor(0);
    ASSERT_TRUE(Form1->Timer1->Enabled());
}

void TGameFixture::Replay() {
    Form1->FormCreate(Form1);
    Form1->Rook->SetLeft(72);
    Form1->Rook->SetTop(224);
    Form1->Purdy->SetTop(224);
    SpeedX = 0;
    DogAboard = false;
    BumpedChaser = false;
    PressEsc();
    RunFor(0);
    ASSERT_TRUE(Form1->Timer1->Enabled());
}

void TGameFixture::RunFor(std::int64_t ms) {
    std::int64_t until = Desk.NowMs() + ms;
    while (Desk.NowMs() < until && !App->Terminated())
        App->HandleMessage(int(until - Desk.NowMs()));
    // What is due at the deadline itself is handled too.
    if (!App->Terminated())
        App->ProcessMessages();
}

// The condition is tested before any message is handled, so one that already holds returns true at
// once, and it is tested once more when time runs out.
bool TGameFixture::RunUntil(const std::function<bool()>& condition, std::int64_t maxMs) {
    std::int64_t until = Desk.NowMs() + maxMs;
    while (!condition()) {
        if (Desk.NowMs() >= until || App->Terminated())
            return condition();
        App->HandleMessage(int(until - Desk.NowMs()));
    }
    return true;
}

int TGameFixture::RunToEnd() {
    return App->Run();
}

// A tick is seen as a change of TicksLeft, with up to an hour of virtual time (3600000 ms) to wait
// for each.
void TGameFixture::Ticks(int count) {
    for (int i = 0; i < count && !App->Terminated(); ++i) {
        std::int16_t before = TicksLeft;
        RunUntil([&] { return TicksLeft != before; }, 3600000);
    }
}
