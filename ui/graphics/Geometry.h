/*
 * Rectangles are half-open: the right and bottom edges are the first column and row outside.
 * Intersection and union keep to this, so rectangles that merely touch share no pixels.
 */
#pragma once

#include <algorithm>

// Pixel geometry of client areas and screens: origin at the top left, x to the right, y downwards.
struct TSize {
    int Width = 0;
    int Height = 0;
    bool operator==(const TSize&) const = default;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

    int Right() const { return Left + Width; }
    int Bottom() const { return Top + Height; }
    bool Empty() const { return Width <= 0 || Height <= 0; }
    bool Contains(int x, int y) const {
        return x >= Left && x < Right() && y >= Top && y < Bottom();
    }
    bool Intersects(const TRect& o) const {
        // {0, 0, 10, 10} and {10, 0, 5, 5} do not intersect, as column 10 is outside the first.
        return !Empty() && !o.Empty() && Left < o.Right() && o.Left < Right() && Top < o.Bottom() &&
               o.Top < Bottom();
    }
    TRect Intersection(const TRect& o) const {
        int l = std::max(Left, o.Left), t = std::max(Top, o.Top);
        int r = std::min(Right(), o.Right()), b = std::min(Bottom(), o.Bottom());
        // Without overlap the result is the zero rectangle, not one of negative size.
        if (r <= l || b <= t)
            return {};
        return {l, t, r - l, b - t};
    }
    TRect Union(const TRect& o) const {
        // An empty rectangle adds nothing, whatever its position; otherwise its corner would
        // stretch the result.
        if (Empty())
            return o;
        if (o.Empty())
            return *this;
        int l = std::min(Left, o.Left), t = std::min(Top, o.Top);
        int r = std::max(Right(), o.Right()), b = std::max(Bottom(), o.Bottom());
        return {l, t, r - l, b - t};
    }
    bool operator==(const TRect&) const = default;
};
