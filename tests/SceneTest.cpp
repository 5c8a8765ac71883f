// The scene as drawn: the sheriff's car over the player's, the wrecks on the road, the
// window's icon.

#include "ForwardingDesktop.h"
#include "GameFixture.h"
#include "Pictures.h"

#include <map>

namespace {

// The pixels of the frame in a sprite-sized rectangle at (left, top).
TBitmap Crop(const TBitmap& frame, int left, int top, int width, int height) {
    TBitmap piece(width, height);
    piece.Draw(-left, -top, frame, {0, 0, width, height});
    return piece;
}

// Keeps the last icon that each window was given.
class TIconWatchingDesktop : public TForwardingDesktop {
public:
    using TForwardingDesktop::TForwardingDesktop;
    void SetIcon(TWindowId window, const TBitmap& icon) override {
        Icons[window] = icon;
        TForwardingDesktop::SetIcon(window, icon);
    }
    std::map<TWindowId, TBitmap> Icons;
};

} // namespace

class Scene : public TGameFixture {
protected:
    // Start-up, with the spark moved out of the way, and the sprites as the test placed them
    // painted.
    void StartWithoutTheSpark() {
        Start();
        Form1->Spark->SetLeft(-7);
    }
    void Paint() { App->ProcessMessages(); }
};

// The sheriff's car is stacked above the player's: where they overlap, its gray rectangle
// hides the player's car, which shows only where nothing covers it.
TEST_F(Scene, TheSheriffsCarIsDrawnOverThePlayersWhereTheyOverlap) {
    StartWithoutTheSpark();
    Form1->Rook->SetLeft(100);
    Form1->Purdy->SetLeft(130);
    Paint();
    const TBitmap rook = Form1->Rook->Picture();
    EXPECT_EQ(Crop(Screen(), 130, 224, 60, 20), Form1->Purdy->Picture());
    EXPECT_EQ(Crop(Screen(), 100, 224, 30, 20), Crop(rook, 0, 0, 30, 20));
}

// Each wreck is placed on the road, where the car it stands for was.
TEST_F(Scene, WrecksStandOnTheRoad) {
    StartWithoutTheSpark();
    Form1->Rook->Hide();
    for (TImage* wreck : {Form1->DeadRook, Form1->HeadRook, Form1->HeadPurdy}) {
        SCOPED_TRACE(wreck == Form1->DeadRook   ? "DeadRook"
                     : wreck == Form1->HeadRook ? "HeadRook"
                                                : "HeadPurdy");
        wreck->SetLeft(200);
        wreck->Show();
        Paint();
        EXPECT_EQ(wreck->Top(), 224);
        EXPECT_EQ(Crop(Screen(), 200, 224, 60, 20), wreck->Picture());
        wreck->Hide();
    }
}

// The program on a desktop that keeps the windows' icons.
class SceneIcon : public TGameFixture {
protected:
    SceneIcon() { RunOn(Watch); }
    ~SceneIcon() override { App.reset(); }
    TIconWatchingDesktop Watch{Desk};
};

// The window is shown with the game's own icon.
TEST_F(SceneIcon, TheMainWindowCarriesTheGamesIcon) {
    Start();
    ASSERT_EQ(Watch.Icons.count(Main()), 1u);
    EXPECT_EQ(Watch.Icons[Main()], TBitmap::FromXpm(MainIconPicture()));
}
