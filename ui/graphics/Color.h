#pragma once

#include <cstdint>

// A colour as 0xRRGGBB, the layout of every pixel the class library composes.
using TColor = std::uint32_t;

constexpr TColor RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return (TColor(r) << 16) | (TColor(g) << 8) | TColor(b);
}

constexpr TColor clBlack = RGB(0, 0, 0);
constexpr TColor clWhite = RGB(255, 255, 255);
constexpr TColor clGray = RGB(128, 128, 128);
constexpr TColor clSilver = RGB(192, 192, 192);
constexpr TColor clGreen = RGB(0, 128, 0);
constexpr TColor clRed = RGB(255, 0, 0);
constexpr TColor clMaroon = RGB(128, 0, 0);
constexpr TColor clYellow = RGB(255, 255, 0);
constexpr TColor clOlive = RGB(128, 128, 0);
constexpr TColor clBlue = RGB(0, 0, 255);
constexpr TColor clBtnFace = RGB(212, 208, 200);
constexpr TColor clBtnShadow = RGB(128, 128, 128);
constexpr TColor clWindow = RGB(255, 255, 255);
constexpr TColor clHighlight = RGB(10, 36, 106);
// The desktop's colour for window text.
constexpr TColor clWindowText = clBlack;
