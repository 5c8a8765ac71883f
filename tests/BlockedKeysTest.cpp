// The game's keys while a box is open: keys sent to the main window reach none of its
// handlers.

#include "GameFixture.h"

#include <gmock/gmock.h>

#include <ostream>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

struct TAddressCase {
    const char* Label;
    bool Directed;
};

void PrintTo(const TAddressCase& c, std::ostream* os) {
    *os << c.Label;
}

} // namespace

class BlockedKeys : public TGameFixture, public ::testing::WithParamInterface<TAddressCase> {
protected:
    // Every key that reaches one of the main window's key handlers, as "down 83" or "up 76".
    void WatchTheMainWindowsKeys() {
        auto down = Form1->OnKeyDown;
        Form1->OnKeyDown = [this, down](TObject* sender, TKey& key, TShiftState shift) {
            Seen.push_back("down " + std::to_string(key));
            down(sender, key, shift);
        };
        auto up = Form1->OnKeyUp;
        Form1->OnKeyUp = [this, up](TObject* sender, TKey& key, TShiftState shift) {
            Seen.push_back("up " + std::to_string(key));
            up(sender, key, shift);
        };
    }
    void PostToTheMainWindow(TEventKind kind, TKey key, std::int64_t at) {
        TEvent event;
        event.Kind = kind;
        event.Key = key;
        event.Window = Main();
        event.Directed = GetParam().Directed;
        Desk.Post(event, at);
    }
    std::vector<std::string> Seen;
};

// While the verdict box is open, keys that name the main window itself, rather than whoever
// has the keyboard, reach none of its handlers: the score key shows nothing, and the release
// of the held L is lost, so the car keeps its speed.
TEST_P(BlockedKeys, AddressedToTheMainWindowReachNoHandlerWhileABoxIsOpen) {
    Start();
    WatchTheMainWindowsKeys();
    Form1->Rook->SetLeft(100);
    TicksLeft = 1;
    PressEsc();
    Desk.PostKeyDown(VK_L);
    RunFor(0);
    ASSERT_EQ(SpeedX, 3);
    std::int64_t lastTickAt = Desk.NowMs() + 50;
    TBoxAnswer verdict =
        THeadlessDesktop::Ok("You scored 0.  Not bad for a first score, I suppose.");
    verdict.DelayMs = 100;
    Desk.ExpectBox(verdict);
    Desk.ExpectBox(THeadlessDesktop::Yes("Play again?"));
    PostToTheMainWindow(TEventKind::KeyDown, VK_S, lastTickAt + 40);
    PostToTheMainWindow(TEventKind::KeyUp, VK_S, lastTickAt + 50);
    PostToTheMainWindow(TEventKind::KeyUp, VK_L, lastTickAt + 60);

    ASSERT_TRUE(RunUntil([] { return TicksLeft == 2001; }));
    RunFor(200);

    EXPECT_THAT(Seen, ElementsAre("down 27", "up 27", "down 76"));
    EXPECT_EQ(SpeedX, 3);
    EXPECT_EQ(Message(), "Press (ESC) to begin");
    EXPECT_EQ(Desk.Boxes().size(), 3u);
    EXPECT_THAT(BoxFailures(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Addresses, BlockedKeys,
                         ::testing::Values(TAddressCase{"typed", false},
                                           TAddressCase{"directed", true}),
                         [](const auto& info) { return TestName(info.param.Label); });
