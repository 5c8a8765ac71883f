// What the main window must show, composed by the same class library on the headless back end
// with the same embedded fonts: the end-to-end tests compare the real window's pixels with
// these frames.
//
//   tarnvel_e2e_frames [--scale N] DIR NAME [KEY...]
//
// answers the name prompt with NAME, writes the first frame of the main window to DIR/0.ppm,
// then presses and releases each KEY in turn (xdotool's names: Escape, s, k, l, Shift_L) and
// writes the frame after key i to DIR/i.ppm. The virtual clock does not advance, so no game
// tick runs between the keys; and every random draw gives 0, so nothing random happens. With
// --scale, the desktop's display is at that scale (2 for 200 %), on a screen that many times
// 1024 by 768.

#include "Tarnvel.h"
#include "Vorns.h"
#include "ui/forms/Application.h"
#include "ui/forms/Form.h"
#include "ui/headless/HeadlessDesktop.h"
#include "ui/runtime/RunTime.h"
#include "ui/text/glyphs/GlyphFontEngine.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

class TZeroRandom : public TRandomGenerator {
public:
    void Seed(std::uint32_t) override {}
    std::int16_t Next(std::int16_t) override { return 0; }
};

bool WritePpm(const std::string& path, const TBitmap& frame) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << frame.Width() << ' ' << frame.Height() << "\n255\n";
    std::vector<char> row(std::size_t(frame.Width()) * 3);
    for (int y = 0; y < frame.Height(); ++y) {
        for (int x = 0; x < frame.Width(); ++x) {
            TColor c = frame.Pixel(x, y);
            row[std::size_t(x) * 3] = char((c >> 16) & 0xFF);
            row[std::size_t(x) * 3 + 1] = char((c >> 8) & 0xFF);
            row[std::size_t(x) * 3 + 2] = char(c & 0xFF);
        }
        out.write(row.data(), std::streamsize(row.size()));
    }
    return bool(out);
}

} // namespace

int main(int argc, char** argv) {
    int scale = 1;
    if (argc > 2 && std::string(argv[1]) == "--scale") {
        scale = std::atoi(argv[2]);
        argv += 2;
        argc -= 2;
    }
    if (argc < 3 || scale < 1 || scale > 16) {
        std::fprintf(stderr, "usage: tarnvel_e2e_frames [--scale N] DIR NAME [KEY...]\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::map<std::string, TKey> keys = {
        {"Escape", VK_ESCAPE}, {"s", VK_S}, {"k", VK_K}, {"l", VK_L}, {"Shift_L", VK_SHIFT}};

    THeadlessDesktop desk({1024 * scale, 768 * scale});
    desk.SetDisplayScale(scale);
    TGlyphFontEngine fonts;
    TZeroRandom zeros;
    SetRandomGenerator(&zeros);
    InitializeVorns();
    int result = 0;
    {
        TApplication app(desk, fonts);
        desk.ExpectBox(THeadlessDesktop::Type(argv[2]));
        StartTarnvel(app);
        app.MainForm()->Show();
        app.ProcessMessages();
        if (!WritePpm(dir + "/0.ppm", desk.Frame(desk.MainWindow())))
            result = 1;
        for (int i = 3; i < argc && result == 0; ++i) {
            auto key = keys.find(argv[i]);
            if (key == keys.end()) {
                std::fprintf(stderr, "tarnvel_e2e_frames: unknown key %s\n", argv[i]);
                result = 2;
                break;
            }
            desk.PostKey(key->second);
            app.ProcessMessages();
            if (!WritePpm(dir + "/" + std::to_string(i - 2) + ".ppm",
                          desk.Frame(desk.MainWindow())))
                result = 1;
        }
        for (const std::string& failure : desk.Failures()) {
            std::fprintf(stderr, "tarnvel_e2e_frames: %s\n", failure.c_str());
            result = 1;
        }
    }
    SetRandomGenerator(nullptr);
    InitializeVorns();
    return result;
}
