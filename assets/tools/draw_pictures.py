#!/usr/bin/env python3
"""Draws the game's pictures pixel by pixel and writes them as XPM files into assets/.

Run it from anywhere: python3 assets/tools/draw_pictures.py [--ascii]
The .xpm files are the artefacts the program compiles in; this script only keeps the drawing
reproducible, so a change to a car is a change to the code below, then a re-run.
"""

import pathlib
import sys

ASSETS = pathlib.Path(__file__).resolve().parent.parent

# One letter per colour, shared by all pictures so the XPM rows read alike.
GRAY, BLACK, WHITE, RED, MAROON, SILVER, YELLOW, OLIVE, BLUE = ".", "K", "W", "R", "D", "L", "Y", "O", "B"
# The crash pictures use brighter variants of maroon and olive.
MAROON_BRIGHT, OLIVE_BRIGHT = "d", "o"

RGB = {
    GRAY: "#808080",
    BLACK: "#000000",
    WHITE: "#FFFFFF",
    RED: "#FF0000",
    MAROON: "#800000",
    SILVER: "#C0C0C0",
    YELLOW: "#FFFF00",
    OLIVE: "#808000",
    BLUE: "#0000FF",
    MAROON_BRIGHT: "#BF0000",
    OLIVE_BRIGHT: "#BFBF00",
}


class Canvas:
    def __init__(self, width, height, fill=GRAY):
        self.width = width
        self.height = height
        self.rows = [[fill] * width for _ in range(height)]

    def set(self, x, y, c):
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise ValueError(f"pixel ({x}, {y}) outside {self.width}x{self.height}")
        self.rows[y][x] = c

    def get(self, x, y):
        return self.rows[y][x]

    def hline(self, x0, x1, y, c):
        for x in range(x0, x1 + 1):
            self.set(x, y, c)

    def vline(self, x, y0, y1, c):
        for y in range(y0, y1 + 1):
            self.set(x, y, c)

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            self.hline(x0, x1, y, c)

    def points(self, pts, c):
        for x, y in pts:
            self.set(x, y, c)

    def stamp(self, x0, y0, art, key):
        """Copies a block of ASCII art; a space leaves the pixel as it is."""
        for dy, line in enumerate(art):
            for dx, ch in enumerate(line):
                if ch != " ":
                    self.set(x0 + dx, y0 + dy, key.get(ch, ch))

    def copy(self):
        other = Canvas(self.width, self.height)
        other.rows = [row[:] for row in self.rows]
        return other

    def ascii(self):
        return "\n".join("".join(row) for row in self.rows)


def round_tyre(c, cx, cy):
    """A black tyre seven pixels wide and tall with its corners cut off."""
    for y in range(cy - 3, cy + 4):
        if y in (cy - 3, cy + 3):
            c.hline(cx - 2, cx + 2, y, BLACK)
        else:
            c.hline(cx - 3, cx + 3, y, BLACK)


def plus_hub(c, cx, cy):
    c.points([(cx, cy), (cx - 1, cy), (cx + 1, cy), (cx, cy - 1), (cx, cy + 1)], SILVER)


# --- The player's car ------------------------------------------------------------------------


def rook():
    c = Canvas(60, 20)
    # Aerial, leaning back: its tip is further to the rear than its foot.
    c.points([(10, 0), (10, 1), (10, 2), (11, 3), (11, 4), (11, 5), (12, 6), (12, 7), (12, 8)],
             SILVER)

    # Fastback and roof: each row's span, its newly exposed top pixels shaded maroon.
    spans = {6: (21, 38), 7: (17, 38), 8: (13, 38), 9: (6, 40), 10: (4, 49), 11: (3, 58)}
    for y, (x0, x1) in spans.items():
        c.hline(x0, x1, y, RED)
    c.hline(21, 38, 6, MAROON)
    c.hline(17, 20, 7, MAROON)
    c.hline(13, 16, 8, MAROON)
    c.hline(6, 12, 9, MAROON)
    c.hline(4, 5, 10, MAROON)
    c.set(3, 11, MAROON)
    # Bonnet top edge.
    c.hline(41, 49, 10, MAROON)
    c.hline(50, 58, 11, MAROON)

    # Body sides.
    c.rect(3, 12, 59, 16, RED)
    c.vline(59, 12, 16, MAROON)   # front end
    c.hline(4, 11, 16, MAROON)    # lower edge of the rear
    c.set(3, 16, GRAY)            # rounded tail corner
    c.vline(3, 12, 15, MAROON)
    c.hline(55, 58, 16, MAROON)
    c.set(58, 13, SILVER)         # headlamp

    # Side window: frame, glass (background showing through), rear post and windscreen.
    c.hline(27, 38, 7, BLACK)
    c.hline(27, 38, 8, GRAY)
    c.hline(26, 39, 9, GRAY)
    c.hline(25, 39, 10, GRAY)
    c.vline(28, 8, 10, BLACK)
    c.points([(39, 8), (40, 9), (40, 10)], BLACK)
    # Waist line under the window, running into the bonnet's shoulder.
    c.hline(4, 49, 11, MAROON)

    # Door marking: a white oval roundel with a black rim.
    c.stamp(28, 12, [
        "  KKKKKKK  ",
        " KWWWWWWWK ",
        "KWWWWWWWWWK",
        " KWWWWWWWK ",
        "  KKKKKKK  ",
    ], {})

    # Wheel arches, tyres and hubs.
    for cx in (15, 51):
        c.hline(cx - 3, cx + 3, 12, MAROON)
        c.points([(cx - 4, 13), (cx + 4, 13)], MAROON)
        round_tyre(c, cx, 16)
        plus_hub(c, cx, 16)
    # Sill and underbody between the wheels.
    c.hline(19, 47, 17, MAROON)
    c.hline(19, 47, 18, BLACK)
    return c


def head_rook(base):
    c = base.copy()
    # The front end is pushed back from x = 59 to x = 56.
    c.rect(57, 11, 59, 16, GRAY)
    # The bonnet buckles up into a hump whose crest is at x = 50 and 51.
    c.stamp(45, 8, [
        "     DD     ",
        "  DDDRRDDD  ",
        "DDDRRDRRRRDD",
        "RRRDRRRDRRRD",
        "D DRD   DRDD",
        " D D     RD.",
        "  D       RD",
        "          RD",
        "           D",
    ], {})
    return c


def count_differences(a, b):
    diffs = [(x, y) for y in range(a.height) for x in range(a.width) if a.get(x, y) != b.get(x, y)]
    return diffs


def dead_rook():
    c = Canvas(60, 20)
    D = MAROON_BRIGHT
    # Aerial bent into an arch.
    c.points([(5, 9), (5, 8), (6, 7), (6, 6), (7, 5), (8, 4), (9, 5), (9, 6), (10, 7), (10, 8),
              (10, 9)], SILVER)

    # Caved-in roof and squashed cabin.
    c.hline(18, 35, 7, D)
    c.hline(28, 30, 7, BLACK)
    c.hline(14, 37, 8, RED)
    c.hline(14, 17, 8, D)
    c.hline(11, 39, 9, RED)
    c.hline(11, 13, 9, D)
    c.hline(23, 36, 8, BLACK)     # window frame, pushed down onto the glass
    c.hline(24, 35, 9, GRAY)
    c.set(27, 9, BLACK)
    c.set(29, 8, RED)
    c.points([(36, 9), (37, 9)], BLACK)
    c.set(37, 8, D)

    # Body, ragged tail and the front crumpled up into a hump.
    c.hline(3, 51, 10, RED)
    c.hline(3, 10, 10, D)
    c.rect(2, 11, 56, 17, RED)
    c.hline(4, 36, 11, D)          # waist
    c.stamp(37, 8, [
        "        DDD          ",
        "DDDDDDDDRRRDD        ",
        "RRRRRRRRRRRRRDD      ",
        "DRRRRRRRRDRRRRRDDD   ",
        "RRRRRRRRRRRRRRRRRRDD ",
        "RRRRRRRRRRRRRRRRRRRLD",
        "RRRRRRRRRRRRRRRRRRRD.",
        "RRRRRRRRRRRRRRRRRRRRD",
        "RRRRRRRRRRRRRRRRRRRD.",
        "RRRRRRRRRRRRRRRRRDDD.",
    ], {"D": D})
    c.points([(36, 8), (36, 9)], BLACK)   # windscreen
    c.points([(55, 11), (56, 11)], GRAY)
    c.points([(2, 11), (2, 17), (3, 17)], GRAY)
    c.vline(2, 12, 16, D)
    c.set(2, 14, GRAY)
    c.set(3, 14, D)
    c.hline(4, 10, 17, D)

    # Dents.
    c.points([(6, 13), (7, 14), (8, 13), (20, 12), (21, 13), (22, 12), (25, 15), (26, 16),
              (40, 13), (41, 14), (42, 13), (44, 16), (45, 15), (55, 15), (54, 16), (33, 12),
              (39, 10), (48, 12)], D)
    c.set(34, 11, RED)             # the waist line torn where the door folded

    # Door marking, bent with the door.
    c.stamp(28, 13, [
        " KKKKK    ",
        "KWWWWWKK  ",
        "KWWWWWWWKK",
        " KKWWWWWWK",
        "   KKKKKK ",
    ], {})

    # The wheels sit a row lower, their tyres squashed flat against the road.
    for cx in (14, 50):
        c.hline(cx - 3, cx + 3, 13, D)
        c.points([(cx - 4, 14), (cx + 4, 14)], D)
        for y in range(14, 20):
            if y == 14:
                c.hline(cx - 2, cx + 2, y, BLACK)
            else:
                c.hline(cx - 3, cx + 3, y, BLACK)
        plus_hub(c, cx, 17)
    c.hline(18, 46, 18, D)         # sill
    c.hline(18, 46, 19, BLACK)     # underbody, broken in the middle
    c.hline(33, 35, 19, GRAY)
    return c


# --- The sheriff's car ------------------------------------------------------------------------


def diagonal_hub(c, cx, cy):
    c.points([(cx, cy), (cx + 1, cy - 1)], SILVER)


def purdy():
    c = Canvas(60, 20)
    # Beacon on the roof.
    c.set(29, 3, RED)
    c.points([(30, 3), (29, 4), (30, 4)], MAROON)
    c.vline(31, 3, 4, BLACK)

    # Cabin: roof, windscreen sloping down to the front, rear pillar sloping down to the boot.
    c.hline(23, 42, 5, WHITE)
    cabin = {6: (22, 42), 7: (21, 43), 8: (20, 43), 9: (19, 44)}
    for y, (x0, x1) in cabin.items():
        c.hline(x0, x1, y, WHITE)
    glass = {6: (23, 40), 7: (22, 41), 8: (21, 41), 9: (20, 42)}
    for y, (x0, x1) in glass.items():
        c.hline(x0, x1, y, GRAY)
    c.rect(31, 6, 32, 9, WHITE)   # centre pillar

    # Body.
    c.hline(3, 58, 10, WHITE)
    c.rect(2, 11, 59, 16, WHITE)
    c.hline(3, 58, 17, SILVER)    # lower edge
    c.hline(21, 30, 10, BLACK)    # window sills
    c.hline(33, 40, 10, BLACK)
    c.hline(2, 59, 12, SILVER)    # moulding
    c.vline(20, 10, 16, SILVER)   # door seams
    c.vline(31, 11, 16, SILVER)
    c.rect(2, 15, 3, 16, SILVER)  # bumpers
    c.rect(58, 15, 59, 16, SILVER)
    c.points([(4, 13), (5, 13)], OLIVE)
    c.points([(56, 13), (57, 13)], RED)
    c.points([(41, 6), (42, 7), (42, 8), (43, 9), (43, 10), (44, 11)], SILVER)   # rear pillar

    # Star on the front door, shaded on its right.
    c.stamp(24, 12, [
        "  Y  ",
        "YYYOO",
        " YYO ",
        " Y O ",
        "Y   O",
    ], {})

    for cx in (13, 47):
        round_tyre(c, cx, 16)
        diagonal_hub(c, cx, 16)
    return c


def head_purdy():
    c = Canvas(60, 20)
    D, O = MAROON_BRIGHT, OLIVE_BRIGHT
    c.stamp(29, 3, ["RDK", "DDK"], {"D": D})

    # The cabin: white front half of the roof and pillars, black behind the side window.
    c.hline(23, 35, 5, WHITE)
    c.hline(36, 42, 5, BLACK)
    cabin = {6: (22, 42), 7: (21, 43), 8: (20, 44), 9: (20, 45)}
    for y, (x0, x1) in cabin.items():
        c.hline(x0, x1, y, BLACK)
    c.points([(22, 6), (21, 7), (22, 7), (20, 8), (21, 8), (20, 9)], WHITE)
    c.hline(23, 34, 6, GRAY)
    c.hline(23, 35, 7, GRAY)
    c.hline(22, 35, 8, GRAY)
    c.hline(21, 36, 9, GRAY)
    c.points([(41, 6), (42, 7), (43, 8)], SILVER)

    # The crushed bonnet, buckled into two humps.
    c.stamp(10, 7, [
        " KK  KK",
        "KKKKKKK",
    ], {})
    c.hline(8, 19, 9, BLACK)
    c.hline(7, 57, 10, BLACK)
    c.rect(7, 11, 57, 16, BLACK)
    c.hline(8, 56, 17, BLACK)
    c.hline(21, 36, 10, BLACK)
    c.rect(20, 11, 38, 16, WHITE)   # front door panel
    # The pillar behind the side window, drawn over the body so that it reaches the door.
    c.points([(35, 6), (36, 6), (36, 7), (37, 7), (36, 8), (37, 8), (37, 9), (38, 9), (37, 10),
              (38, 10)], WHITE)
    c.points([(7, 10), (7, 16), (57, 10)], GRAY)
    c.points([(40, 12), (41, 12), (42, 12), (57, 14), (56, 14)], SILVER)

    # Door badge.
    c.stamp(26, 12, [
        "  LL  ",
        "KLYWLK",
        " L  L ",
        "  LL  ",
    ], {})
    c.set(8, 14, O)
    c.points([(55, 15), (56, 15)], O)

    # Wheel wells, so the tyres stand out from the blackened body.
    for cx in (13, 47):
        c.hline(cx - 2, cx + 2, 12, GRAY)
        c.points([(cx - 3, 13), (cx + 3, 13)], GRAY)
        for y in range(14, 18):
            c.points([(cx - 4, y), (cx + 4, y)], GRAY)
        round_tyre(c, cx, 16)
        diagonal_hub(c, cx, 16)
    return c


# --- Small pictures and the icon ------------------------------------------------------------


def spark():
    c = Canvas(6, 6)
    c.stamp(0, 0, [
        "...L..",
        "..LW..",
        "LWYWL.",
        ".LWWWL",
        "..WL..",
        "..L...",
    ], {})
    return c


def biscuit():
    c = Canvas(27, 5)
    c.stamp(0, 0, [
        "...KKKKK...KKKKKKK.........",
        "..KDDDDDK.KDDDDDDDKK.......",
        ".KDKDDDDDKDDDDDDDDDDK......",
        ".KDDDDDDDKDDDDDDDDDDDK.....",
        "KKKKKKKKKKKKKKKKDKDKDDKK.KD",
    ], {})
    return c


def main_icon():
    c = Canvas(32, 32, BLUE)
    # A white disc behind a small red car, framed by a black border.
    for y in range(32):
        for x in range(32):
            if (x - 15.5) ** 2 + (y - 15.5) ** 2 <= 12.5 ** 2:
                c.set(x, y, WHITE)
    c.stamp(3, 10, [
        "         RRRRRRRRR        ",
        "      RRRRWWWWWRWWR       ",
        "   RRRRRRWWWWWWRWWWR      ",
        " RRRRRRRRRRRRRRRRRRRRRRRR ",
        "RRRRRRRRRRRRRRRRRRRRRRRRRR",
        "RRRRKKKRRRRRRRRRRRRKKKRRRR",
        "RRRKKKKKRRRRRRRRRRKKKKKRRR",
        " RRKKWKKRRRRRRRRRRKKWKKRR ",
        "   KKKKK          KKKKK   ",
        "    KKK            KKK    ",
    ], {})
    for x in range(32):   # the road, a blue band across the disc
        for y in (20, 21):
            if c.get(x, y) == WHITE:
                c.set(x, y, BLUE)
    for i in range(32):
        c.points([(i, 0), (i, 31), (0, i), (31, i)], BLACK)
    return c


def main():
    pictures = {}
    pictures["Rook"] = rook()
    pictures["HeadRook"] = head_rook(pictures["Rook"])
    pictures["Purdy"] = purdy()
    pictures["DeadRook"] = dead_rook()
    pictures["HeadPurdy"] = head_purdy()
    pictures["Spark"] = spark()
    pictures["Biscuit"] = biscuit()
    pictures["MAINICON"] = main_icon()
    diffs = count_differences(pictures["Rook"], pictures["HeadRook"])
    print(f"HeadRook differs from Rook in {len(diffs)} pixels, x {min(d[0] for d in diffs)}.."
          f"{max(d[0] for d in diffs)}, rows {min(d[1] for d in diffs)}..{max(d[1] for d in diffs)}")
    if "--ascii" in sys.argv:
        for name, canvas in pictures.items():
            print(name)
            print(canvas.ascii())
            print()
    for name, canvas in pictures.items():
        write_xpm(name, canvas)


def write_xpm(name, canvas):
    used = []
    for row in canvas.rows:
        for ch in row:
            if ch not in used:
                used.append(ch)
    order = [GRAY] + sorted(k for k in used if k != GRAY)
    if GRAY not in used:
        order.remove(GRAY)
    if len(order) > 16:
        raise ValueError(f"{name} uses {len(order)} colours")
    ident = name.lower() + "_xpm"
    lines = [f'"{canvas.width} {canvas.height} {len(order)} 1",']
    lines += [f'"{k}\tc {RGB[k]}",' for k in order]
    lines += [f'"{"".join(row)}",' for row in canvas.rows]
    lines[-1] = lines[-1].rstrip(",")
    text = "/* XPM */\nstatic const char* const " + ident + "[] = {\n" + "\n".join(lines) + "\n};\n"
    (ASSETS / f"{name}.xpm").write_text(text)


if __name__ == "__main__":
    main()
