// Writes the program's icon as PNG files for the desktop's icon theme:
//   tarnvel_make_icons OUTPUT_DIR SIZE...
// makes OUTPUT_DIR/<SIZE>x<SIZE>/tarnvel.png for each size, scaled from the picture the program
// itself shows as its window icon.

#include "Pictures.h"
#include "PngWriter.h"
#include "ui/graphics/Bitmap.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR SIZE...\n", argv[0]);
        return 2;
    }
    try {
        TBitmap icon = TBitmap::FromXpm(MainIconPicture());
        std::filesystem::path outputDir = argv[1];
        for (int i = 2; i < argc; ++i) {
            char* end = nullptr;
            long size = std::strtol(argv[i], &end, 10);
            if (*end != '\0' || size < 1 || size > 4096) {
                std::fprintf(stderr, "%s: bad size %s\n", argv[0], argv[i]);
                return 2;
            }
            std::string name = std::to_string(size) + "x" + std::to_string(size);
            std::filesystem::create_directories(outputDir / name);
            TBitmap scaled = ScaleNearest(icon, int(size), int(size));
            WriteFile((outputDir / name / "tarnvel.png").string(), EncodePng(scaled));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    return 0;
}
