"""Two whole games in the page, played as a person plays them, to the program's end: the
desktop's whole-game player, with every box and scene it checks, over headless Chromium."""

import time

from harness import webharness as wh
from harness.axtree import Tree
from harness import devtools as dt
from harness import pagedesktop as pd
from harness import tarnvelgame as tg
from e2e import test_whole_game as whole
from harness import xharness as xh


class PagePlayer(whole.WholeGamePlayer):
    def check_box(self, box):
        # Boxes are captioned with the executable's name and centred over the main window.
        t = self.test
        t.assertEqual(self.x.window_name(box.window), "tarnvel")
        left, top, width, height = box.geometry
        main_width, main_height = tg.CLIENT_SIZE
        t.assertLessEqual(abs(left - (main_width - width) / 2), 1, f"{box} not centred")
        t.assertLessEqual(abs(top - (main_height - height) / 2), 1, f"{box} not centred")
        t.assertTrue(box.buttons[0][2], f"{box}: its first button is not the default")
        if not isinstance(self.game.browser, dt.Browser):
            return  # the accessibility tree is Chromium's DevTools'
        # Read aloud, the box is a dialog with the buttons it shows.
        dialog = Tree(self.game.browser).dialog("tarnvel")
        t.assertIsNotNone(dialog, f"{box} is not one dialog")
        t.assertTrue(dialog["modal"] and dialog["description"], f"{box} read as {dialog}")
        t.assertEqual(dialog["buttons"], ["OK"] if len(box.buttons) == 1 else ["Yes", "No"])


class WebWholeGameTest(wh.PageTestCase, whole.WholeGameTest):
    def test_two_games_with_every_box_then_the_program_ends_with_0(self,
                                                                   make_game=pd.PageGame):
        frames = tg.reference_frames(whole.NAME, ["Escape", "Shift_L", "Escape", "s"])
        lines = {"start": tg.panel(frames[0]), "paused": tg.panel(frames[3]),
                 "score 1": tg.panel(frames[4])}
        game = make_game(self.browser, self.site.url)
        x = game.x
        main = game.start_through_prompt(whole.NAME)
        self.assertEqual(x.geometry(main)[2:4], tg.CLIENT_SIZE)
        first = game.main_frame(main)
        # The library composes the frame for the page as for any desktop.
        self.assertEqual(first, frames[0], "the first frame" + tg.keep(first, "web-first"))
        player = PagePlayer(game, main, self, lines)
        waiting = player.look()
        self.assertEqual(waiting.rook, (72, 224))
        self.assertIsNone(waiting.purdy)

        openings = [self.first_game(player, waiting)]
        openings.append(self.second_game(player))
        self.assertEqual(x.search(), [], "windows left on the page")
        self.check_game_over(game)

        counts = player.sightings
        player.note(f"seen: {counts}, head-on crashes {player.crashes}, openings {openings}")
        self.assertTrue(any(openings), "no game could be paused with one point")
        self.assertGreater(player.crashes, 0, "waiting on the road, no head-on crash came")
        for what in ("car on the road", "car in the air", "sheriff's car"):
            self.assertGreater(counts[what], 0, f"never saw the {what}")

    def check_game_over(self, game, tap=False):
        """The page says the game is over, takes no more keys, and starts afresh on a click
        (or a tap), within the page and offline too."""
        b = self.browser
        self.assertTrue(b.evaluate("!document.getElementById('tarnvel-over').hidden"),
                        "no game-over notice")
        b.evaluate("window.seenAfter = []; document.addEventListener('keydown', "
                   "e => seenAfter.push(e.defaultPrevented))")
        game.x.key("Escape", "s", "Shift_L")
        # Keys go to the page, which leaves them alone; the notice covers the keys for touch.
        self.assertEqual(b.evaluate("seenAfter"), [] if tap else [False, False, False],
                         "keys taken after the end")
        left, top, width, height = b.evaluate(
            "(() => { const r = document.getElementById('tarnvel-again')"
            ".getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()")
        self.go_offline()
        b.evaluate("window.samePage = true")
        if tap:
            game.x.tap((left + width / 2, top + height / 2))
        else:
            for kind in ("mousePressed", "mouseReleased"):
                b.call("Input.dispatchMouseEvent", type=kind, x=left + width / 2,
                       y=top + height / 2, button="left", clickCount=1)
        main = game.start_through_prompt(whole.NAME)
        self.assertIsNone(game.program.exit_code(), "the new game ended at once")
        self.assertTrue(b.evaluate("window.samePage"), "the page was loaded again")
        game.main_frame(main)

    def go_offline(self):
        self.browser.call("Network.enable")
        self.browser.call("Network.emulateNetworkConditions", offline=True, latency=0,
                          downloadThroughput=-1, uploadThroughput=-1)


if __name__ == "__main__":
    wh.main()
