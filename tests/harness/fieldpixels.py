"""Where things are in a screenshot of the name prompt: the caret in its field, the OK button."""

from harness import tarnvelgame as tg
from harness import xharness as xh

WHITE = (0xFF, 0xFF, 0xFF)


def caret_in_field(box):
    """(x, top, height) of the caret in a box's text field: the longest black run down a column
    among the field's white pixels (a letter is never as tall as the line the caret spans)."""
    best = None
    for x in range(box.width):
        top = None
        for y in range(box.height + 1):
            black = y < box.height and box.pixel(x, y) == tg.BLACK
            if black and top is None:
                top = y
            elif not black and top is not None:
                inside = top > 0 and box.pixel(x, top - 1) == WHITE
                if inside and (best is None or y - top > best[2]):
                    best = (x, top, y - top)
                top = None
    if best is None:
        raise xh.HarnessError("no caret in the field")
    return best


def ok_button(box):
    """The default button's top left, or None while it is not drawn. The white field above the
    buttons looks like buttons to tg.buttons: the buttons are the lowest."""
    default = [(top, left) for left, top, is_default in tg.buttons(box) if is_default]
    return max(default)[::-1] if default else None
