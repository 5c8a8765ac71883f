"""The page as a player meets it: the prompt at once, the largest whole scale with square
pixels, the prompt shown and taking keys before the program has come, "click to play" without
the focus, keys that stay with the game, a held Shift that jumps again, a pasted name, a game
that goes on in a hidden tab, and nothing stored."""

import base64
import time

from harness import webharness as wh
from harness import devtools as dt
from harness import pagedesktop as pd
from harness import tarnvelgame as tg
from harness import xharness as xh

NAME = "Mabel"
NOTICE_SHOWN_JS = "!document.getElementById('tarnvel-unfocused').hidden"


class PageTest(wh.PageTestCase):
    def start(self):
        game = pd.PageGame(self.browser, self.site.url)
        self.game, self.x = game, game.x
        return game

    def start_with_the_program_held(self):
        """The page loaded with tarnvel.wasm held back, until go_on_loading(): the page is
        there, the program is not."""
        self.browser.call("Fetch.enable", patterns=[{"urlPattern": "*tarnvel.wasm*"}])
        self.addCleanup(self.browser.call, "Fetch.disable")
        game = self.start()
        dt.wait_for(lambda: self.held_requests() and self.browser.evaluate(
            "!!document.getElementById('tarnvel-picture')"), what="the page's picture")
        self.assertEqual(self.browser.evaluate("TarnvelDesktop.windows.size"), 0,
                         "the program ran while held back")
        return game

    def held_requests(self):
        self.browser.evaluate("0")  # takes the browser's events in
        return [e["params"]["requestId"] for e in self.browser.events
                if e["method"] == "Fetch.requestPaused"]

    def go_on_loading(self):
        for request in self.held_requests():
            self.browser.call("Fetch.continueRequest", requestId=request)
        self.browser.call("Fetch.disable")
        self.browser.events = [e for e in self.browser.events
                               if e["method"] != "Fetch.requestPaused"]

    def screen(self):
        shot = self.browser.call("Page.captureScreenshot", format="png")
        return xh.Image(*dt.decode_png(base64.b64decode(shot["data"])))

    def viewport(self, width, height):
        self.browser.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                          deviceScaleFactor=1, mobile=False)

    def shown_on_screen(self, window):
        """The window as the page shows it on the screen: the canvas's pixels are the screen's
        own (drawn at the page's scale), so nothing may be smoothed or stretched."""
        left, top, width, height = self.browser.evaluate(
            "(() => { const r = document.getElementById('tarnvel-window-%d')"
            ".getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()"
            % window)
        shot = self.browser.call("Page.captureScreenshot", format="png", clip={
            "x": left, "y": top, "width": width, "height": height, "scale": 1})
        w, h, rgb = dt.decode_png(base64.b64decode(shot["data"]))
        self.assertEqual((w, h), (round(width), round(height)))
        return xh.Image(w, h, rgb)

    def test_the_prompt_comes_at_once_at_the_largest_whole_scale_in_square_pixels(self):
        # (viewport, scale): the main window is 521 by 271 pixels.
        for (width, height), scale in (((1280, 800), 2), ((1600, 830), 3), ((700, 500), 1),
                                       ((400, 300), 1)):
            with self.subTest(viewport=(width, height)):
                self.viewport(width, height)
                self.start()
                prompt = self.game.wait_prompt()
                self.assertEqual(self.x.scale(), scale)
                dt.wait_for(lambda: self.x.screenshot(prompt), what="the prompt")
                if width < 521:
                    # Too narrow for the game: it is shown from the left edge, and the page
                    # can be scrolled to the rest.
                    place = self.browser.evaluate(
                        "(() => { const r = document.getElementById('tarnvel-desktop')"
                        ".getBoundingClientRect(); return [r.left, r.top, document"
                        ".documentElement.scrollWidth >= r.width]; })()")
                    self.assertEqual(place, [0, (height - 271) // 2, True])
                    continue
                # At 2 and 3 the prompt is drawn again when the glyph table of that scale
                # has come, which may be between the two looks: the screen shows the canvas
                # as it is once both agree.
                shown = []

                def agree():
                    shown[:] = [self.shown_on_screen(prompt), self.x.screenshot(prompt)]
                    return shown[0] == shown[1]

                try:
                    dt.wait_for(agree, what="the screen to show the prompt's canvas")
                except dt.DevToolsError:
                    self.assertEqual(shown[0], shown[1])
                self.assertEqual(self.browser.evaluate(
                    "getComputedStyle(document.getElementById('tarnvel-window-%d'))"
                    ".imageRendering" % prompt), "pixelated")
                # The game's area is in the middle of the page, the box in the middle of it.
                centre = self.browser.evaluate(
                    "(() => { const r = document.getElementById('tarnvel-desktop')"
                    ".getBoundingClientRect(); return [r.left + r.width / 2, "
                    "r.top + r.height / 2, r.width, r.height]; })()")
                self.assertLessEqual(abs(centre[0] - width / 2), 1)
                self.assertLessEqual(abs(centre[1] - height / 2), 1)
                self.assertEqual(centre[2:], [521 * scale, 271 * scale])
                self.assertEqual(self.browser.evaluate("[scrollX, scrollY]"), [0, 0])

    def canvas_place(self, element):
        """(left, top, width, height) of a canvas on the screen."""
        return tuple(round(v) for v in self.browser.evaluate(
            "(() => { const r = document.getElementById('%s').getBoundingClientRect(); "
            "return [r.left, r.top, r.width, r.height]; })()" % element))

    def picture_pixels(self):
        """The page's picture of the first frame, in the game's pixels."""
        width, height, rgb = self.browser.evaluate(pd.PIXELS_JS.replace(
            "TarnvelDesktop.windows.get(%d)", "TarnvelDesktop.picture"))
        return xh.Image(width, height, base64.b64decode(rgb))

    def test_before_the_program_comes_the_page_shows_its_first_frame_to_the_pixel(self):
        # The picture is the first frame at 1, each of its pixels a square of the page's
        # scale; the program's own first frame takes its place, the same but for its text,
        # which the program draws at the page's scale.
        for width, height in ((1280, 800), (700, 500)):
            with self.subTest(viewport=(width, height)):
                self.viewport(width, height)
                self.start_with_the_program_held()
                scale = self.x.scale()
                picture = self.screen()
                place = self.canvas_place("tarnvel-picture")
                self.assertEqual(picture.crop(*place), tg.enlarged(self.picture_pixels(), scale))
                self.go_on_loading()
                prompt = self.game.wait_prompt()
                dt.wait_for(lambda: self.browser.evaluate(
                    "TarnvelDesktop.programFrameAt !== undefined && "
                    "!document.getElementById('tarnvel-picture')"),
                    what="the program's own first frame")
                self.assertTrue(self.x.is_viewable(prompt))
                program = self.screen()
                self.assertEqual(self.canvas_place(f"tarnvel-window-{prompt}"), place)
                self.assertEqual(program.crop(*place), self.x.screenshot(prompt))
                if scale == 1:
                    self.assertEqual(program, picture, "the program's first frame" +
                                     tg.keep(program, "program-first") +
                                     tg.keep(picture, "page-picture"))
                    continue
                # Around the window, the page is the same to the pixel.
                left, top, w, h = place
                for area in ((0, 0, picture.width, top), (0, top, left, h),
                             (left + w, top, picture.width - left - w, h),
                             (0, top + h, picture.width, picture.height - top - h)):
                    self.assertEqual(program.crop(*area), picture.crop(*area), f"around {area}")

    def test_keys_typed_before_the_program_comes_reach_its_prompt(self):
        typed = self.prompt_after(lambda prompt: self.x.type("Zed", window=prompt))
        self.start_with_the_program_held()
        self.browser.evaluate("window.seen = []; document.addEventListener('keydown', "
                              "e => seen.push(e.defaultPrevented))")
        self.x.type("Zed")
        self.assertEqual(self.browser.evaluate("seen"), [True, True, True],
                         "keys kept for the program reached the page")
        self.go_on_loading()
        prompt = self.game.wait_prompt()
        ahead = dt.wait_for(lambda: (lambda shot: shot if shot == typed else None)(
            self.x.screenshot(prompt)), what="the name typed ahead in the field")
        self.assertEqual(ahead, typed)
        self.x.key("Return")
        self.game.wait_main()

    def test_a_program_that_cannot_load_is_said_to_be_so(self):
        # How tarnvel.wasm does not come: the request fails, or the server has no such file.
        answers = {
            "failed": lambda request: self.browser.call(
                "Fetch.failRequest", requestId=request, errorReason="Failed"),
            "missing": lambda request: self.browser.call(
                "Fetch.fulfillRequest", requestId=request, responseCode=404,
                body=base64.b64encode(b"no such file").decode()),
        }
        notice = ("(() => { const over = document.getElementById('tarnvel-over'); "
                  "return over.hidden ? null : [document.getElementById('tarnvel-over-text')"
                  ".textContent, !!document.getElementById('tarnvel-picture')]; })()")
        for how, answer in answers.items():
            with self.subTest(how=how):
                self.start_with_the_program_held()

                def answered_and_told():
                    for request in self.held_requests():
                        answer(request)
                    self.browser.events = [e for e in self.browser.events
                                           if e["method"] != "Fetch.requestPaused"]
                    return self.browser.evaluate(notice)

                told = dt.wait_for(answered_and_told, what="the page to say so")
                self.assertEqual(told, ["The game could not start.", False])
                self.browser.call("Fetch.disable")

    def test_the_main_window_shows_the_frame_of_the_desktop_and_follows_a_resize(self):
        self.viewport(1280, 800)
        game = self.start()
        main = game.start_through_prompt(NAME)
        self.assertEqual(self.browser.evaluate("document.title"), "Vorns of Tarnvel")
        first = game.main_frame(main)
        self.assertEqual(first, tg.reference_frames(NAME, [], scale=2)[0],
                         "the first frame" + tg.keep(first, "page-first"))
        self.assertEqual(self.shown_on_screen(main), first)
        # Larger, the page draws the game at 3: the program composes its frame anew.
        self.viewport(1600, 830)
        dt.wait_for(lambda: self.x.scale() == 3, what="the scale to follow the viewport")
        at_3 = tg.reference_frames(NAME, [], scale=3)[0]
        shown = dt.wait_for(lambda: (lambda shot: shot if shot == at_3 else None)(
            self.x.screenshot(main)), what="the frame drawn at 3")
        self.assertEqual(self.shown_on_screen(main), shown)

    def test_without_the_focus_the_page_says_click_to_play(self):
        # A headless page has no focus until it is given it, as a window in the background.
        self.browser.navigate(self.site.url)
        dt.wait_for(lambda: self.browser.evaluate(
            "typeof TarnvelDesktop !== 'undefined' && TarnvelDesktop.windows.size > 0"),
            what="the page")
        self.assertFalse(self.browser.evaluate("document.hasFocus()"))
        self.assertTrue(self.browser.evaluate(NOTICE_SHOWN_JS))
        self.assertEqual(self.browser.evaluate(
            "document.getElementById('tarnvel-unfocused').textContent"), "Click to play")
        self.browser.call("Emulation.setFocusEmulationEnabled", enabled=True)
        dt.wait_for(lambda: not self.browser.evaluate(NOTICE_SHOWN_JS),
                    what="the notice to go with the focus")

    def test_keys_the_game_takes_neither_scroll_nor_reach_the_page(self):
        self.start()
        prompt = self.game.wait_prompt()
        # Taller than the viewport, so that a key left to the page would scroll it.
        self.browser.evaluate("document.body.style.height = '5000px'; document.body.style"
                              ".overflow = 'auto'; document.documentElement.style.overflow ="
                              " 'auto'; window.seen = []; document.addEventListener("
                              "'keydown', e => seen.push([e.key, e.defaultPrevented]))")
        self.x.type("Ann", window=prompt)
        self.x.key("Return")
        main = self.game.wait_main()
        self.game.main_frame(main)
        for key in ("space", "Escape", "s", "k", "l", "Tab", "Escape"):
            self.x.key(key)
        for code, key in (("ArrowDown", "ArrowDown"), ("PageDown", "PageDown"), ("End", "End")):
            self.browser.call("Input.dispatchKeyEvent", type="rawKeyDown", key=key, code=code,
                              windowsVirtualKeyCode={"ArrowDown": 40, "PageDown": 34,
                                                     "End": 35}[key])
            self.browser.call("Input.dispatchKeyEvent", type="keyUp", key=key, code=code)
        seen = self.browser.evaluate("seen")
        self.assertGreater(len(seen), 10)
        self.assertEqual([key for key, prevented in seen if not prevented], [])
        self.assertEqual(self.browser.evaluate("[scrollX, scrollY]"), [0, 0])

    def test_a_held_shift_jumps_again_when_the_car_lands(self):
        game = self.start()
        main = game.start_through_prompt(NAME)
        game.main_frame(main)
        player = tg.Player(game, main)
        player.press("Escape")

        def jump_again():
            player.until(tg.road_clear, "the road clear of the sheriff's car")
            player.car_at_rest()
            # Headless Chromium sends no repeats of its own: a held key is one key down.
            player.hold("Shift_L")
            try:
                player.lands_and_jumps_again()
            finally:
                player.let_go()

        player.attempt(jump_again, tg.HELD_JUMP_ATTEMPTS)

    def prompt_after(self, enter):
        """The prompt's pixels once enter(prompt) has put a name in its field."""
        self.start()
        prompt = self.game.wait_prompt()
        before = dt.wait_for(lambda: self.x.screenshot(prompt), what="the prompt")
        enter(prompt)
        return dt.wait_for(lambda: (lambda shot: shot if shot != before else None)(
            self.x.screenshot(prompt)), what="the name in the field")

    def paste(self, prompt):
        for kind in ("keyDown", "keyUp"):
            self.browser.call("Input.dispatchKeyEvent", type=kind, key="v", code="KeyV",
                              windowsVirtualKeyCode=86, modifiers=2,
                              **({"commands": ["paste"]} if kind == "keyDown" else {}))

    def test_a_pasted_name_is_the_name_typed(self):
        # Headless Chromium lets a page write the clipboard after a click, but never read it:
        # the name comes through the browser's paste event, as it does wherever the page has
        # no permission to read the clipboard itself.
        typed = self.prompt_after(lambda prompt: self.x.type("Zed", window=prompt))
        self.start()
        self.game.wait_prompt()
        for kind in ("mousePressed", "mouseReleased"):
            self.browser.call("Input.dispatchMouseEvent", type=kind, x=5, y=5, button="left",
                              clickCount=1)
        self.browser.evaluate("navigator.clipboard.writeText('Zed')", await_promise=True)
        pasted = self.prompt_after(self.paste)
        self.assertEqual(pasted, typed, "the pasted name" + tg.keep(pasted, "paste"))

    def test_the_game_goes_on_in_a_hidden_tab(self):
        # A tab behind another gets no animation frames and slower timers; the game goes on.
        game = self.start()
        main = game.start_through_prompt(NAME)
        game.main_frame(main)
        player = tg.Player(game, main)
        player.press("Escape")
        player.until(lambda s: tg.counter_width(s.frame) > 0, "the counter to run")
        other = self.browser.browser_call("Target.createTarget", url="about:blank")
        self.addCleanup(self.browser.browser_call, "Target.closeTarget",
                        targetId=other["targetId"])
        # Headless Chromium shows a tab that it is told has the focus, whatever is in front.
        self.browser.call("Emulation.setFocusEmulationEnabled", enabled=False)
        dt.wait_for(lambda: self.browser.evaluate("document.hidden"), what="the tab hidden")
        hidden = player.look()
        player.until(lambda s: s.counter != hidden.counter, "the counter in the hidden tab")
        self.assertTrue(self.browser.evaluate("document.hidden"))

    def test_nothing_is_stored(self):
        game = self.start()
        main = game.start_through_prompt(NAME)
        game.main_frame(main)
        self.x.key("Escape", "s")
        time.sleep(0.5)
        self.assertEqual(self.browser.evaluate(
            "[localStorage.length, sessionStorage.length, document.cookie]"), [0, 0, ""])
        self.assertEqual(self.browser.evaluate(
            "indexedDB.databases().then(d => d.length)", await_promise=True), 0)
        self.assertEqual(self.browser.evaluate(
            "caches.keys().then(k => k.length)", await_promise=True), 0)


if __name__ == "__main__":
    wh.main()
