// The class library's drawing on the headless back end with the real fonts: composing the main
// window's whole frame, and the message line's caption through the font engine and through the
// panel, for a text drawn before and for one never seen; at 100 %, 200 % and 300 %.

#include "BenchProgram.h"
#include "Vorns.h"
#include "ui/text/glyphs/GlyphFontEngine.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// The font engine these figures are for.
using TBenchFontEngine = TGlyphFontEngine;

// A typical line of the panel: one of the remarks, of the usual length.
constexpr const char* Remark = "Looks like Purdy's tryin' to cut us off!";
constexpr const char* OtherRemark = "I'm glad the Comet has this here roll cage!";

// The remark with a number of fixed width after it: a text of the same length that the font
// engine has not drawn before, as long as the number is new.
std::string NewRemark(std::uint32_t number) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, " %08u", number);
    return std::string(Remark) + suffix;
}

// The main window, created and shown as the program does, waiting for Esc.
using TBenchWindow = TBenchProgram;

// Every pixel of the main window composed and presented. Argument busy 0 is the window as it
// waits for Esc; 1 has everything on the road at once (the chaser, the dog and a long remark),
// the most a frame draws. Argument scale is the display's.
void BM_FullFrame(benchmark::State& state) {
    TBenchWindow window(nullptr, int(state.range(1)));
    if (state.range(0) == 1) {
        Form1->Purdy->SetLeft(300);
        Form1->Biscuit->SetLeft(420);
        Form1->Spark->SetLeft(150);
        Form1->Panel1->SetCaption(
            "We've got trouble up ahead, Jeb... Never mind, it's just Purdy.");
    }
    Form1->Update();
    const int presentsBefore = window.Presents();
    for (auto _ : state) {
        Form1->InvalidateAll();
        Form1->Update();
    }
    const auto frames = window.Presents() - presentsBefore;
    if (window.Failed() || frames != state.iterations())
        state.SkipWithError("the frames were not presented");
    const TSize size = Form1->Frame().Size();
    state.counters["pixels"] = size.Width * size.Height;
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullFrame)
    ->ArgNames({"busy", "scale"})
    ->ArgsProduct({{0, 1}, {1, 2, 3}})
    ->Unit(benchmark::kMicrosecond);

// The caption as the panel asks the font engine for it: its width, then its mask at the scale.
// Argument cached 1 draws the same text every time (answered from the cache); 0 a new one
// every time.
void BM_CaptionText(benchmark::State& state) {
    TBenchFontEngine fonts;
    const bool cached = state.range(0) == 1;
    const int scale = int(state.range(1));
    std::uint32_t number = 0;
    std::string text = cached ? std::string(Remark) : NewRemark(number);
    std::int64_t pixels = 0;
    for (auto _ : state) {
        if (!cached)
            text = NewRemark(++number);
        const int width = fonts.TextWidth(TFontFace::Arial, text);
        const TTextMask& mask = fonts.Render(TFontFace::Arial, text, scale);
        benchmark::DoNotOptimize(mask.Alpha.data());
        pixels += width;
        if (mask.Width != width * scale || mask.Width == 0) {
            state.SkipWithError("the mask does not have the text's width");
            break;
        }
    }
    state.counters["width"] =
        benchmark::Counter(double(pixels), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CaptionText)
    ->ArgNames({"cached", "scale"})
    ->ArgsProduct({{1, 0}, {1, 2, 3}})
    ->Unit(benchmark::kMicrosecond);

// A new caption on the main window's panel, repainted and presented: the panel's fill and
// text, and the present of its strip. Argument 1 changes between two texts that stay in the
// font engine's cache; 0 shows a text never drawn before.
void BM_PanelCaption(benchmark::State& state) {
    TBenchWindow window;
    const bool cached = state.range(0) == 1;
    std::uint32_t number = 0;
    Form1->Update();
    const int presentsBefore = window.Presents();
    for (auto _ : state) {
        if (cached)
            Form1->Panel1->SetCaption(number++ % 2 ? Remark : OtherRemark);
        else
            Form1->Panel1->SetCaption(NewRemark(++number));
        Form1->Update();
    }
    if (window.Failed() || window.Presents() - presentsBefore != state.iterations())
        state.SkipWithError("the caption was not repainted every time");
}
BENCHMARK(BM_PanelCaption)->ArgName("cached")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace
