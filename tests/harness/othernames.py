"""Names in other scripts on the pause line, as every platform's tests look at them: the names,
and what is seen of them in a screenshot of the message line."""

from harness import tarnvelgame as tg
from harness import xharness as xh

JAPANESE = "\u30b2\u30fc\u30e0"        # ゲーム
OTHER_JAPANESE = "\u30f0\u30f1\u30f2"  # ヰヱヲ: boxes alike would draw both alike
HEBREW = "\u05d9\u05d5\u05e1\u05d9"    # יוסי, which the embedded font has
ARABIC = "\u062d\u0633\u0646"          # حسن
# The same letters parted by zero width non-joiners: each in its own form, none joined.
ARABIC_PARTED = "\u062d\u200c\u0633\u200c\u0646"
EMOJI = "Bo \U0001f600"
LRO, PDF = "\u202d", "\u202c"
# The keys from the first frame to the pause line: Esc starts the game, Esc pauses it.
PAUSE_KEYS = ["Escape", "Escape"]
# The pause line ends in "... trouble...", which no other line of the game does: the columns
# of its right end tell it from a remark that came before it.
TAIL_COLUMNS = 60


def visual(name):
    """A right-to-left name as it is shown, held in that order by a left-to-right override."""
    return LRO + name[::-1] + PDF


def panel(frame, scale=1):
    """The message line of a frame drawn at a scale."""
    return frame.crop(0, tg.PANEL_TOP * scale, frame.width, tg.PANEL_HEIGHT * scale)


def reference_pause_line(name, scale=1):
    """The pause line as the embedded glyphs alone draw it (the headless back end's frame):
    missing letters are boxes there."""
    return panel(tg.reference_frames(name, PAUSE_KEYS, scale)[len(PAUSE_KEYS)], scale)


def ink_columns(panel):
    """The first and last column with any of the caption's pixels, or None."""
    columns = [x for x, _ in tg.text_pixels(panel)]
    return (min(columns), max(columns)) if columns else None


def columns(panel, first, count):
    return panel.crop(first, 0, count, panel.height)


def ends_like(panel, reference):
    """Whether the caption's last TAIL_COLUMNS columns are the reference caption's, pixel for
    pixel: the end of the sentence, whatever was drawn before it."""
    mine, theirs = ink_columns(panel), ink_columns(reference)
    if not mine or not theirs or mine[1] < TAIL_COLUMNS:
        return False
    return (columns(panel, mine[1] + 1 - TAIL_COLUMNS, TAIL_COLUMNS) ==
            columns(reference, theirs[1] + 1 - TAIL_COLUMNS, TAIL_COLUMNS))


def is_ink(pixel):
    """A pixel of the black caption, covered more than a fifth, over the line's green."""
    r, g, b = pixel
    return r < 64 and b < 64 and g < 100


def ink_pieces(panel):
    """How many pieces of ink touch nowhere along a side: letters joined make fewer."""
    ink = {(x, y) for x, y, c in panel.pixels() if is_ink(c)}
    pieces = 0
    while ink:
        pieces += 1
        todo = [ink.pop()]
        while todo:
            x, y = todo.pop()
            for near in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if near in ink:
                    ink.remove(near)
                    todo.append(near)
    return pieces


def coloured(panel):
    """The pixels of neither the line's green nor its black, nor a blend of the two: colours
    that a font gave (an emoji's)."""
    return [(x, y) for x, y, (r, g, b) in panel.pixels() if r > 100 or b > 100]


def pause_line(x, game, main, name, reference, scale=1):
    """Esc, Esc: the pause line as the window shows it (drawn at the scale), once it ends as
    the reference's does and holds still."""
    start = panel(game.main_frame(main), scale)
    x.focus(main)
    x.key("Escape")
    xh.wait_for(lambda: panel(game.screenshot(main), scale) != start, interval=0,
                what="the game to start")
    x.key("Escape")
    shots = []

    def paused():
        shots.append(panel(game.screenshot(main), scale))
        settled = len(shots) > 1 and shots[-1] == shots[-2]
        return shots[-1] if settled and ends_like(shots[-1], reference) else None

    return xh.wait_for(paused, what=f"the pause line with {name!r}")
