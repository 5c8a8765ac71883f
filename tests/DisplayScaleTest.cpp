// The program drawn at the display's whole scale: which scale the library chooses, every form
// pixel a square of device pixels, text drawn at that resolution, and the desktop told device
// pixels for sizes, places and the pointer.

#include "GameFixture.h"
#include "Tarnvel.h"
#include "UiFixture.h"
#include "ui/dialogs/QuestionBox.h"
#include "ui/forms/Button.h"
#include "ui/forms/Image.h"
#include "ui/forms/Panel.h"
#include "ui/forms/Timer.h"
#include "ui/forms/WholeScale.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

struct TScaleCase {
    const char* Label;
    double Display;
    TSize Screen;
    int Expected;
};

TEST(WholeScaleTest, IsTheNearestWholeScaleAtWhichTheWindowFits) {
    const TSize window{521, 271};
    const TSize large{4000, 3000};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const TScaleCase cases[] = {
        {"100 %", 1.0, large, 1},
        {"125 % is nearer 1", 1.25, large, 1},
        {"149 %", 1.49, large, 1},
        {"150 % rounds up", 1.5, large, 2},
        {"175 %", 1.75, large, 2},
        {"200 %", 2.0, large, 2},
        {"250 % rounds up", 2.5, large, 3},
        {"300 %", 3.0, large, 3},
        {"below 100 %", 0.75, large, 1},
        {"nothing told", 0.0, large, 1},
        {"nonsense", -2.0, large, 1},
        {"not a number", nan, large, 1},
        {"no end", infinity, {0, 0}, MaxWholeScale},
        {"no end on a screen", infinity, large, 7},
        {"300 % on a screen that takes 2", 3.0, {1280, 1024}, 2},
        {"too high for 2", 2.0, {1280, 540}, 1},
        {"too narrow for 2", 2.0, {1041, 800}, 1},
        {"exactly 2", 2.0, {1042, 542}, 2},
        {"a screen too small even for 1", 2.0, {300, 200}, 1},
        {"a screen that reads empty", 3.0, {0, 0}, 3},
    };
    for (const TScaleCase& c : cases)
        EXPECT_EQ(WholeScale(c.Display, window, c.Screen), c.Expected) << c.Label;
}

// A form of every kind of area but text, at 1 and at a scale: the scaled frame is the first
// one with each pixel a square, pictures cut at the edges included.
class ScaledForms : public TUiFixture, public testing::WithParamInterface<int> {
protected:
    TForm& MakeForm() {
        TForm* form = nullptr;
        App->CreateForm(form);
        form->SetClientSize(60, 40);
        form->SetColor(RGB(0x20, 0x40, 0x60));
        TPanel* panel = form->Make<TPanel>();
        panel->SetBounds(5, 30, 50, 7);
        panel->SetColor(clGreen);
        TButton* button = form->Make<TButton>();
        button->SetBounds(30, 4, 25, 20);
        TBitmap picture(9, 7);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x)
                picture.SetPixel(x, y, RGB(std::uint8_t(x * 28), std::uint8_t(y * 36), 0x80));
        // Cut by the left edge and by the panel over it.
        TImage* image = form->Make<TImage>();
        image->SetPicture(picture);
        image->SetBounds(-3, 26, 9, 7);
        TImage* second = form->Make<TImage>();
        second->SetPicture(picture);
        second->SetBounds(12, 8, 9, 7);
        return *form;
    }
};

INSTANTIATE_TEST_SUITE_P(Scales, ScaledForms, testing::Values(2, 3),
                         [](const auto& info) { return "At" + std::to_string(info.param); });

TEST_P(ScaledForms, ShowEachPixelAsASquareOfTheScale) {
    const int s = GetParam();
    TForm& one = MakeForm();
    one.Show();
    App->ProcessMessages();
    Desk.SetDisplayScale(s);
    TForm& scaled = MakeForm();
    scaled.Show();
    App->ProcessMessages();
    ASSERT_EQ(one.Scale(), 1);
    ASSERT_EQ(scaled.Scale(), s);
    const TBitmap& small = Desk.Frame(one.Handle());
    const TBitmap& large = Desk.Frame(scaled.Handle());
    ASSERT_EQ(large.Size(), (TSize{60 * s, 40 * s}));
    int wrong = 0;
    for (int y = 0; y < large.Height(); ++y)
        for (int x = 0; x < large.Width(); ++x)
            wrong += large.Pixel(x, y) != small.Pixel(x / s, y / s);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(scaled.ClientRectOnScreen().Width, 60 * s);
}

// The desktop's frame and screen are device pixels: a window at 2 is centred by them exactly,
// even where half of the space left over is no whole pixel of the form.
TEST(ScaledPlaces, AWindowIsCentredByItsOuterFrameInDevicePixels) {
    THeadlessDesktop desk({1920, 1080});
    desk.SetDisplayScale(2);
    desk.SetFrameExtents({3, 23, 3, 3});
    TBlockFontEngine fonts;
    TApplication app(desk, fonts);
    TForm* form = nullptr;
    app.CreateForm(form);
    form->SetClientSize(521, 271);
    form->Show();
    const TRect outer = desk.OuterRect(form->Handle());
    EXPECT_EQ(outer, (TRect{(1920 - 1048) / 2, (1080 - 568) / 2, 1048, 568}));
    EXPECT_EQ(form->OuterRectOnScreen(), outer);
    EXPECT_EQ(form->ClientRectOnScreen(), (TRect{outer.Left + 3, outer.Top + 23, 1042, 542}));
}

class ScaledInput : public TUiFixture {};

// A click lands on the pixel of the form that holds the device pixel clicked: the same point of
// a box's Yes button in device pixels answers it at 2, the point in the form's pixels not.
TEST_F(ScaledInput, TheFormTakesThePointerInItsOwnPixels) {
    MainForm();
    int yesX = -1, yesY = -1;
    {
        TQuestionBox probe("Play again?");
        for (int y = 0; y < probe.ClientSize().Height && yesX < 0; ++y)
            for (int x = 0; x < probe.ClientSize().Width && yesX < 0; ++x) {
                TEvent down;
                down.Kind = TEventKind::MouseDown;
                down.X = x;
                down.Y = y;
                TEvent up = down;
                up.Kind = TEventKind::MouseUp;
                probe.HandleEvent(down);
                probe.HandleEvent(up);
                if (probe.ModalResult() == TModalResult::mrYes)
                    yesX = x, yesY = y;
            }
    }
    ASSERT_GE(yesX, 0);
    Desk.SetDisplayScale(2);
    auto click = [](int x, int y) {
        TEvent down;
        down.Kind = TEventKind::MouseDown;
        down.X = x;
        down.Y = y;
        TEvent up = down;
        up.Kind = TEventKind::MouseUp;
        TEvent escape;
        escape.Kind = TEventKind::KeyDown;
        escape.Key = VK_ESCAPE;
        // Esc answers No where the click did not answer.
        return TBoxAnswer{TWindowRole::QuestionBox, std::nullopt, std::nullopt, {down, up, escape}};
    };
    Desk.ExpectBox(click(2 * yesX + 1, 2 * yesY + 1));
    EXPECT_TRUE(TQuestionBox::Ask("Play again?"));
    // The top left pixel of the button: its first device pixel answers, the one before not.
    Desk.ExpectBox(click(2 * yesX, 2 * yesY));
    EXPECT_TRUE(TQuestionBox::Ask("Play again?"));
    Desk.ExpectBox(click(2 * yesX - 1, 2 * yesY));
    EXPECT_FALSE(TQuestionBox::Ask("Play again?"));
    Desk.ExpectBox(click(yesX, yesY));
    EXPECT_FALSE(TQuestionBox::Ask("Play again?"));
    EXPECT_THAT(Desk.Failures(), testing::IsEmpty());
}

// A box hidden at 2 leaves its pixels on the main window until the library paints the area
// again: every pixel of the main window that a device pixel of the box covered, also where the
// box's edge falls inside a pixel of the main window. The paint is the library's own, before
// the expose event that the desktop sends as well.
TEST_F(ScaledInput, AHiddenBoxsAreaIsPaintedAgainToTheLastDevicePixel) {
    Desk.SetDisplayScale(2);
    // Outer sizes of an odd number of device pixels: the box's right and bottom edges fall
    // inside pixels of the main window.
    Desk.SetFrameExtents({1, 13, 2, 2});
    TForm& main = MainForm();
    main.SetColor(clGreen);
    App->ProcessMessages();
    const TBitmap before = Desk.Frame(main.Handle());
    TForm* box = nullptr;
    App->CreateForm(box);
    box->SetClientSize(31, 17);
    box->SetColor(clRed);
    box->Show();
    App->ProcessMessages();
    box->Hide();
    ASSERT_NE(Desk.Frame(main.Handle()), before) << "the box left no pixels on the main window";
    main.Update();
    EXPECT_EQ(Desk.Frame(main.Handle()), before);
    App->ProcessMessages();
}

// The display's scale changes while the program runs (the window moved to another display, the
// page was zoomed): the window takes the new size and is drawn at the new scale.
TEST_F(ScaledInput, AChangedScaleResizesAndRedrawsTheWindow) {
    TForm& main = MainForm();
    TImage* image = main.Make<TImage>();
    TBitmap picture(2, 1);
    picture.SetPixel(0, 0, clRed);
    picture.SetPixel(1, 0, clBlue);
    image->SetPicture(picture);
    image->SetBounds(10, 5, 2, 1);
    App->ProcessMessages();
    ASSERT_EQ(Desk.Frame(main.Handle()).Size(), (TSize{200, 100}));
    Desk.SetDisplayScale(3);
    TEvent changed;
    changed.Kind = TEventKind::ScaleChanged;
    changed.Window = main.Handle();
    Desk.Post(changed);
    App->ProcessMessages();
    EXPECT_EQ(main.Scale(), 3);
    const TBitmap& frame = Desk.Frame(main.Handle());
    ASSERT_EQ(frame.Size(), (TSize{600, 300}));
    const TRect outer = Desk.OuterRect(main.Handle());
    EXPECT_EQ(outer.Width, 600);
    EXPECT_EQ(outer.Height, 300);
    EXPECT_EQ(main.OuterRectOnScreen(), outer);
    for (int y = 15; y < 18; ++y)
        for (int x = 30; x < 36; ++x)
            EXPECT_EQ(frame.Pixel(x, y), x < 33 ? clRed : clBlue) << x << "," << y;
    EXPECT_EQ(frame.Pixel(29, 15), main.Color());
    EXPECT_EQ(frame.Pixel(599, 299), main.Color());
}

// A change of scale while a box is open reaches the box and the window below it alike, and the
// box still takes its answer.
TEST_F(ScaledInput, AChangedScaleReachesAnOpenBoxAndTheWindowBelow) {
    TForm& main = MainForm();
    TTimer* change = main.MakeTimer();
    TTimer* look = main.MakeTimer();
    TWindowId box = 0;
    TSize boxAtOne, boxAtTwo;
    change->SetInterval(50);
    change->OnTimer = [&](TObject*) {
        change->SetEnabled(false);
        box = Desk.KeyboardWindow();
        boxAtOne = Desk.Frame(box).Size();
        Desk.SetDisplayScale(2);
        for (TWindowId window : {main.Handle(), box}) {
            TEvent changed;
            changed.Kind = TEventKind::ScaleChanged;
            changed.Window = window;
            Desk.Post(changed);
        }
        look->SetEnabled(true);
    };
    look->SetInterval(50);
    look->OnTimer = [&](TObject*) {
        look->SetEnabled(false);
        boxAtTwo = Desk.Frame(box).Size();
    };
    change->SetEnabled(true);
    TBoxAnswer ok = THeadlessDesktop::Ok("Hello");
    ok.DelayMs = 300;
    Desk.ExpectBox(ok);
    TMessageBox::Execute("Hello");
    ASSERT_NE(box, 0u);
    ASSERT_NE(box, main.Handle());
    EXPECT_EQ(boxAtTwo, (TSize{boxAtOne.Width * 2, boxAtOne.Height * 2}));
    EXPECT_EQ(main.Scale(), 2);
    EXPECT_EQ(Desk.Frame(main.Handle()).Size(), (TSize{400, 200}));
    EXPECT_EQ(Desk.Boxes().size(), 1u);
    EXPECT_THAT(Desk.Failures(), testing::IsEmpty());
}

// The whole game's first frame at 200 % and 300 %: the road, the cars and every flat area are
// the 100 % frame with each pixel a square; the message line and the counter are drawn at the
// finer resolution, in the same places.
struct TLargeScreen {
    THeadlessDesktop Large{TSize{1600, 1200}};
};

// The large screen outlives the application that the game fixture ends.
class ScaledGame : public TLargeScreen,
                   public TGameFixture,
                   public testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Scales, ScaledGame, testing::Values(2, 3),
                         [](const auto& info) { return "At" + std::to_string(info.param); });

// The ink's bounding box of a frame's area, in that frame's pixels: where any channel differs
// from the area's top left pixel.
TRect Ink(const TBitmap& frame, const TRect& area) {
    const TColor ground = frame.Pixel(area.Left, area.Top);
    int left = area.Right(), top = area.Bottom(), right = area.Left, bottom = area.Top;
    for (int y = area.Top; y < area.Bottom(); ++y)
        for (int x = area.Left; x < area.Right(); ++x)
            if (frame.Pixel(x, y) != ground) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
    return {left, top, right - left, bottom - top};
}

TEST_P(ScaledGame, DrawsTheSceneInSquaresAndTheTextAtTheFinerResolution) {
    const int s = GetParam();
    Start();
    const TBitmap one = Screen();
    const TRect panel = Form1->Panel1->BoundsRect();
    const TRect counter = Form1->Indicator->BoundsRect();

    Large.SetDisplayScale(s);
    RunOn(Large);
    InitializeVorns();
    Large.ExpectBox(AcceptName());
    StartTarnvel(*App);
    App->MainForm()->Show();
    App->ProcessMessages();
    const TBitmap& scaled = Large.Frame(Large.MainWindow());
    ASSERT_EQ(scaled.Size(), (TSize{521 * s, 271 * s}));
    ASSERT_EQ(Form1->Panel1->BoundsRect(), panel);

    int wrongOutside = 0, mixedInside = 0;
    for (int y = 0; y < one.Height(); ++y)
        for (int x = 0; x < one.Width(); ++x) {
            const bool text = panel.Contains(x, y) || counter.Contains(x, y);
            bool same = true;
            for (int dy = 0; dy < s; ++dy)
                for (int dx = 0; dx < s; ++dx)
                    same = same && scaled.Pixel(x * s + dx, y * s + dy) == one.Pixel(x, y);
            if (!text)
                wrongOutside += !same;
            else
                mixedInside += !same;
        }
    EXPECT_EQ(wrongOutside, 0);
    EXPECT_GT(mixedInside, 100) << "the text is the 100 % text enlarged";
    EXPECT_FALSE(Ink(one, panel).Empty()) << "the message line has no text to compare";
    for (const TRect& area : {panel, counter}) {
        const TRect small = Ink(one, area);
        const TRect large =
            Ink(scaled, {area.Left * s, area.Top * s, area.Width * s, area.Height * s});
        if (small.Empty()) {
            EXPECT_TRUE(large.Empty());
            continue;
        }
        EXPECT_NEAR(large.Left, small.Left * s, s);
        EXPECT_NEAR(large.Top, small.Top * s, s);
        EXPECT_NEAR(large.Right(), small.Right() * s, s);
        EXPECT_NEAR(large.Bottom(), small.Bottom() * s, s);
    }
}

} // namespace
