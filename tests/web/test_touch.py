"""The page on a phone, by touch alone: the game fits the screen above the game's keys, the keys
act as the keyboard's do (pressed, repeated while held, released), the boxes are answered by
tapping their buttons, the name is typed on the phone's keyboard, and a whole game is played."""

from harness import webharness as wh
from harness import devtools as dt
from harness import pagedesktop as pd
from harness import tarnvelgame as tg
import test_web_game as web
from harness import xharness as xh

# A phone held upright: its viewport in CSS pixels, two device pixels to each.
PHONE = {"width": 375, "height": 667, "deviceScaleFactor": 2, "mobile": True}
# The desktop tests' key names, as the page's keys for touch show them.
CONTROLS = {"Escape": "Escape", "Shift_L": "Shift", "k": "k", "l": "l", "s": "s"}
# Where a box is up, what a key does there is a tap on one of its buttons.
ANSWERS = {"Return": "[data-default=yes]", "y": "", "n": ""}
BUTTON_TEXT = {"y": "Yes", "n": "No"}
CENTRE_JS = """(() => { const e = %s; if (!e) return null;
  const r = e.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()"""


class TouchDesktop(pd.PageDesktop):
    """The page's windows, touched: keys are taps on the page's keys, answers taps on a box's
    buttons, and text comes from the phone's keyboard."""

    def __init__(self, browser):
        super().__init__(browser)
        self.touching = {}  # touch point id -> (x, y)
        self.next_touch = 1

    def touch(self, kind, point=None):
        if kind == "touchStart":
            self.touching[self.next_touch] = point
            self.next_touch += 1
        elif kind == "touchEnd":
            self.touching = {i: p for i, p in self.touching.items() if p != point}
        self.browser.call("Input.dispatchTouchEvent", type=kind, touchPoints=[
            {"x": x, "y": y, "id": i} for i, (x, y) in self.touching.items()])

    def tap(self, point):
        self.touch("touchStart", point)
        self.touch("touchEnd", point)

    def centre(self, selector_js):
        point = self.browser.evaluate(CENTRE_JS % selector_js)
        if point is None:
            raise xh.HarnessError(f"nothing to touch: {selector_js}")
        return tuple(point)

    def control(self, name):
        if name not in CONTROLS:
            raise xh.HarnessError(f"no key on the screen for {name}")
        return self.centre("document.querySelector('#tarnvel-keys [data-key=\"%s\"]')"
                           % CONTROLS[name])

    def box_up(self):
        return self.browser.evaluate(
            "[...TarnvelDesktop.windows.values()].some(w => w.role !== 0 && "
            "w.frame.dataset.shown === 'yes')")

    def key(self, *keys, window=None):
        for name in keys:
            if name in ANSWERS and self.box_up():
                box = ("[...TarnvelDesktop.windows.values()].filter(w => w.role !== 0 && "
                       "w.frame.dataset.shown === 'yes').pop().words")
                if name in BUTTON_TEXT:
                    button = ("[...%s.querySelectorAll('button')].find(b => b.textContent === "
                              "'%s')" % (box, BUTTON_TEXT[name]))
                else:
                    button = "%s.querySelector('button%s')" % (box, ANSWERS[name])
                self.tap(self.centre(button))
            else:
                self.tap(self.control(name))

    def key_down(self, name, window=None, repeat=False):
        self.touch("touchStart", self.control(name))

    def key_up(self, name):
        self.touch("touchEnd", self.control(name))

    def type(self, text, window=None):
        # The field is tapped, which brings up the phone's keyboard; it types the text.
        self.tap(self.centre("document.querySelector('.tarnvel-words input')"))
        dt.wait_for(lambda: self.browser.evaluate(
            "document.activeElement && document.activeElement.localName === 'input'"),
            what="the field to take the phone's keyboard")
        self.browser.call("Input.insertText", text=text)


class PhoneGame(pd.PageGame):
    def __init__(self, browser, url):
        browser.call("Emulation.setDeviceMetricsOverride", **PHONE)
        browser.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        super().__init__(browser, url)
        self.x = TouchDesktop(browser)


class TouchTest(wh.PageTestCase):
    def test_on_a_phone_the_game_fits_above_its_keys_which_act_as_keys_do(self):
        game = PhoneGame(self.browser, self.site.url)
        b = self.browser
        prompt = game.wait_prompt()
        dt.wait_for(lambda: b.evaluate("TarnvelDesktop.programFrameAt"), what="the program")
        area, keys, scroll = b.evaluate(
            "(() => { const a = document.getElementById('tarnvel-desktop')"
            ".getBoundingClientRect(), k = document.getElementById('tarnvel-keys')"
            ".getBoundingClientRect(); return [[a.left, a.top, a.right, a.bottom], "
            "[k.left, k.top, k.right, k.bottom], [document.documentElement.scrollWidth, "
            "document.documentElement.scrollHeight]]; })()")
        self.assertGreaterEqual(area[0], 0)
        self.assertLessEqual(area[2], PHONE["width"], "the game is cut at the right")
        self.assertLessEqual(area[3], keys[1], "the game is under the keys")
        self.assertEqual(keys[2:], [PHONE["width"], PHONE["height"]])
        self.assertLessEqual(scroll[0], PHONE["width"])
        # Whole device pixels for each of the game's: the scale is a whole number of them.
        self.assertEqual(b.evaluate("TarnvelDesktop.scale % 1"), 0)
        # The prompt, its Cancel included, is on the screen.
        left, top, width, height = game.x.geometry(prompt)
        css_scale = game.x.scale() / PHONE["deviceScaleFactor"]
        self.assertLessEqual(area[0] + (left + width) * css_scale, PHONE["width"])

        main = game.start_through_prompt("Zed")
        game.main_frame(main)
        b.evaluate("window.keys = []; for (const type of ['keydown', 'keyup']) "
                   "addEventListener(type, e => keys.push([e.type, e.key, e.repeat]))")
        player = tg.Player(game, main)
        player.press("Escape")
        paused = tg.panel(tg.reference_frames("Zed", ["Escape", "Escape"])[2])

        def play():
            # Each try on a clear road, with the keys seen since it began.
            player.until(tg.road_clear, "the road clear of the sheriff's car")
            start = player.car_at_rest()
            b.evaluate("keys.length = 0")
            # Held, L moves the car and repeats as a held key does, until it is let go.
            player.hold("l")
            dt.wait_for(lambda: ["keydown", "l", True] in b.evaluate("keys"),
                        what="a held L to repeat")
            player.until(lambda s: s.rook and s.rook[0] > start.rook[0], "the car to go right")
            player.release("l")
            self.assertEqual(b.evaluate("keys").count(["keyup", "l", False]), 1)
            stopped = player.car_at_rest()
            self.assertEqual(
                [k for k in b.evaluate("keys") if k[0] == "keydown" and k[1] == "l"][0],
                ["keydown", "l", False])
            self.assertGreaterEqual(stopped.rook[0], start.rook[0])
            # Shift jumps, S shows the score, Esc pauses.
            player.press("Shift_L")
            player.until(lambda s: tg.in_air(s.rook), "the car in the air")
            line = tg.panel(game.screenshot(main))
            player.press("s")
            player.until(lambda s: s.panel != line, "the score")
            player.press("Escape")
            player.until(lambda s: s.panel == paused, "the pause")

        # The sheriff's car or the dog may come along during any try.
        player.attempt(play)


class PhoneWholeGameTest(web.WebWholeGameTest):
    """Two whole games on a phone, by touch alone, and a third begun within the page."""

    def test_two_games_with_every_box_then_the_program_ends_with_0(self):
        super().test_two_games_with_every_box_then_the_program_ends_with_0(make_game=PhoneGame)

    def check_game_over(self, game):
        super().check_game_over(game, tap=True)


if __name__ == "__main__":
    wh.main()
