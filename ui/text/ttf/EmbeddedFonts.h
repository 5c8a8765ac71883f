#pragma once

#include <cstddef>

// The font files, compiled into the program by EmbedFile.cmake so that it reads no files.
extern const unsigned char LiberationSansRegular[];
extern const std::size_t LiberationSansRegularSize;
extern const unsigned char LiberationSansBold[];
extern const std::size_t LiberationSansBoldSize;
