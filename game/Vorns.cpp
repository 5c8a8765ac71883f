/*
 * Holds the state that the window's handlers share, builds the window and readies each game. The
 * constructor makes the sprites, the panel and the two timers and binds the events. FormCreate
 * then sets the starting values, once when the window is created and again when TheEnd starts
 * another game. It leaves the game timer stopped, so play waits for Escape in FormKeyDown.
 */
#include "Vorns.h"

#include "Pictures.h"
#include "ui/dialogs/InputBox.h"
#include "ui/runtime/RunTime.h"

TForm1* Form1 = nullptr;
std::int16_t DogStep = 0;
std::int16_t SpeedX = 0;
std::int16_t SpeedY = 0;
std::int16_t Score = 0;
std::int16_t TicksLeft = 0;
std::int16_t HighScore = 0;
std::int16_t LowScore = 0;
bool DogAboard = false;
bool ChaserActive = false;
bool DoomedJump = false;
bool Alongside = false;
bool BumpedChaser = false;
TShortString PlayerName;

// Clearing PlayerName makes the next FormCreate ask for a name and restart the records. Form1 is
// only set to null; the window it pointed to is not deleted here.
void InitializeVorns() {
    Form1 = nullptr;
    DogStep = SpeedX = SpeedY = Score = TicksLeft = HighScore = LowScore = 0;
    DogAboard = ChaserActive = DoomedJump = Alongside = BumpedChaser = false;
    PlayerName = TShortString();
}

namespace {

TImage* MakeImage(TForm1& form, const char* const* picture, std::int16_t left, std::int16_t top,
                  bool visible = true) {
    TImage* image = form.Make<TImage>();
    image->SetPicture(TBitmap::FromXpm(picture));
    image->SetBounds(left, top, image->Width(), image->Height());
    image->SetVisible(visible);
    return image;
}

} // namespace

TForm1::TForm1() {
    SetCaption("Vorns of Tarnvel");
    SetClientSize(521, 271);
    SetColor(clGray);
    SetIcon(TBitmap::FromXpm(MainIconPicture()));

    // Creation order is the stacking order: a later sprite is drawn over an earlier one.
    Rook = MakeImage(*this, RookPicture(), 72, RoadTop);
    Purdy = MakeImage(*this, PurdyPicture(), 520, RoadTop);
    DeadRook = MakeImage(*this, DeadRookPicture(), 272, RoadTop, false);
    Spark = MakeImage(*this, SparkPicture(), 100, 226);
    HeadRook = MakeImage(*this, HeadRookPicture(), 208, RoadTop, false);
    HeadPurdy = MakeImage(*this, HeadPurdyPicture(), 344, RoadTop, false);
    Indicator = Make<TLabel>();
    Indicator->SetFont(TFontFace::System, clWindowText);
    Indicator->SetBounds(8, 8, 4, 16);
    Biscuit = MakeImage(*this, BiscuitPicture(), 525, 239);
    Panel1 = Make<TPanel>();
    Panel1->AlignBottom(27);
    Panel1->SetColor(clGreen);
    Panel1->SetFont(TFontFace::Arial, clBlack);
    Panel1->SetCaption("Press (ESC) to begin");
    Timer1 = MakeTimer();
    Timer1->SetInterval(50);
    Timer1->OnTimer = [this](TObject* sender) { Timer1Timer(sender); };
    DogTimer = MakeTimer();
    // No interval is set here, because DogApproach sets one before it enables this timer.
    DogTimer->OnTimer = [this](TObject* sender) { DogTimerTimer(sender); };

    OnCreate = [this](TObject* sender) { FormCreate(sender); };
    OnKeyDown = [this](TObject* sender, TKey& key, TShiftState shift) {
        FormKeyDown(sender, key, shift);
    };
    OnKeyUp = [this](TObject* sender, TKey& key, TShiftState shift) {
        FormKeyUp(sender, key, shift);
    };
}

void TForm1::FormCreate(TObject*) {
    SpeedY = 0;
    ChaserActive = false;
    Purdy->SetLeft(ChaserWaitingLeft);
    DoomedJump = false;
    Alongside = false;
    Randomize();
    // The dog's trigger is drawn only while this is 0, and DogApproach moves it on, so he is met
    // at most once a game.
    DogStep = 0;
    Score = 0;
    // CountDown subtracts before it shows the number, so the first tick shows 2000. At 50 ms a
    // tick, a game has about 100 seconds of running time.
    TicksLeft = 2001;
    Timer1->SetEnabled(false);
    Panel1->SetCaption("Press (ESC) to begin");
    // Another game under the same name skips this and keeps both records.
    if (PlayerName.Empty()) {
        PlayerName =
            TInputBox::Execute("Tarnvel County Registrar", "Please enter your name below.", "Jeb");
        // Marks that no game has been finished yet; TheEnd tests for exactly this value.
        HighScore = -12000;
        LowScore = 0;
    }
}
