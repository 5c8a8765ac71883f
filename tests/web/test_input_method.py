"""Names composed with an input method in the page, as Chromium's DevTools compose them
(Input.imeSetComposition, then Input.insertText): the composition shown in the program's field
at its caret as it grows, the part being converted highlighted; the name typed into the field;
a composition still shown as OK is clicked greeted in the pause line."""

from harness import webharness as wh
from harness import devtools as dt
from harness import fieldpixels as fp
from harness import pagedesktop as pd
from harness import tarnvelgame as tg

# The page's field, which mirrors the program's, and where the page's caret is put.
FIELD_JS = """(() => {
  const f = document.activeElement;
  return f && f.tagName === 'INPUT' ? [f.value, f.style.textIndent] : null;
})()"""
CANVAS_JS = """(() => {
  const r = TarnvelDesktop.windows.get(%d).canvas.getBoundingClientRect();
  return [r.left, r.top];
})()"""


class InputMethodTest(wh.PageTestCase):
    def start(self):
        self.game = pd.PageGame(self.browser, self.site.url)
        self.x = self.game.x
        prompt = self.game.wait_prompt()
        dt.wait_for(lambda: self.browser.evaluate(FIELD_JS), what="the page's field focused")
        return prompt

    def compose(self, text, start, end):
        self.browser.call("Input.imeSetComposition", text=text, selectionStart=start,
                          selectionEnd=end)

    def caret_after(self, prompt, text, caret, shown):
        """Composes text with the caret at that place; waits until the program's field shows
        it (shown(picture) true) and returns the picture and the caret's column."""
        self.compose(text, caret, caret)

        def seen():
            shot = self.x.screenshot(prompt)
            return (shot, fp.caret_in_field(shot)[0]) if shown(shot) else None

        return dt.wait_for(seen, what=f"the composition {text!r} in the field")

    def test_a_composition_shows_at_the_caret_and_its_conversion_is_typed_into_the_field(self):
        prompt = self.start()
        before = self.x.screenshot(prompt)
        start = fp.caret_in_field(before)[0]
        _, first = self.caret_after(
            prompt, "に", 1, lambda s: tg.HIGHLIGHT not in {c for _, _, c in s.pixels()})
        _, second = self.caret_after(prompt, "にほん", 3,
                                     lambda s: fp.caret_in_field(s)[0] > first)
        self.assertLess(first, start, "the composition took the selected default's place")
        # The page's caret is put where the program's is, for the input method's candidates.
        self.assertNotEqual(self.browser.evaluate(FIELD_JS)[1], "")
        # Converted: the part being converted is drawn selected.
        self.compose("日本", 0, 2)
        dt.wait_for(lambda: tg.HIGHLIGHT in {c for _, _, c in self.x.screenshot(prompt).pixels()},
                    what="the converted part highlighted")
        self.browser.call("Input.insertText", text="日本")
        dt.wait_for(lambda: self.browser.evaluate(FIELD_JS)[0] == "日本",
                    what="the field to hold the name typed")
        self.x.key("Return")
        self.game.wait_main()
        self.assertGreater(second, first)

    def test_a_name_still_composed_as_ok_is_clicked_is_the_name_greeted(self):
        prompt = self.start()
        self.compose("jeb", 3, 3)
        ok = dt.wait_for(lambda: (lambda s: fp.ok_button(s) if tg.HIGHLIGHT not in
                                  {c for _, _, c in s.pixels()} else None)(
            self.x.screenshot(prompt)), what="the composition and the OK button")
        left, top = self.browser.evaluate(CANVAS_JS % prompt)
        scale = self.x.scale()
        x, y = left + (ok[0] + 10) * scale, top + (ok[1] + 10) * scale
        for kind in ("mousePressed", "mouseReleased"):
            self.browser.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                              clickCount=1)
        main = self.game.wait_main()
        line = tg.panel(tg.reference_frames("jeb", ["Escape", "Escape"])[2])
        self.x.key("Escape", "Escape")
        dt.wait_for(lambda: tg.panel(self.game.screenshot(main)) == line,
                    what="the pause line greeting jeb")


if __name__ == "__main__":
    wh.main()
