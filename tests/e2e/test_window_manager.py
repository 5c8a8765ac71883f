"""The real executable under a window manager (openbox) that minimises, closes and unmanages
its windows in its own ways: what the game thinks shown is on the screen, what it has closed
stays closed, whatever the manager and other clients did to the windows meanwhile."""

import unittest

from harness import tarnvelgame as tg
from harness import wmrig
from harness import xharness as xh

NAME = "Mabel"
# A car standing on the road meets the sheriff's car within a minute or so; a loaded machine is
# given longer.
CRASH_WITHIN = 180.0
# A generous bound for the game and the manager to act, on a machine busy with other tests.
ACTS_WITHIN = xh.READY_TIMEOUT


class WindowManagerTest(unittest.TestCase):
    def start(self, x):
        game = tg.Game(x, self)
        main = game.start_through_prompt(NAME)
        shown = game.main_frame(main)
        x.activate(main)
        x.key("Escape")
        xh.wait_for(lambda: tg.counter_text(game.screenshot(main)) != tg.counter_text(shown),
                    what="the counter to start")
        return game, main, tg.Player(game, main)

    def crash_box(self, player):
        """The box of the first crash of a car left standing on the road."""
        return player.wait_box(timeout=CRASH_WITHIN)

    def new_car_after_the_tow(self, player):
        """Waits for the tow to end; the next crash's box means that it has."""
        try:
            player.until(lambda s: s.rook is not None and s.rook[0] == tg.NEW_CAR_LEFT and
                         tg.on_road(s.rook), "the new car after the tow")
        except tg.BoxUp:
            pass

    def test_a_box_closed_while_minimised_stays_closed_when_the_game_is_restored(self):
        with wmrig.ManagedXServer() as x:
            game, main, player = self.start(x)
            box = self.crash_box(player)
            # The manager minimises the box with the window that it belongs to.
            x.minimise(main)
            xh.wait_for(lambda: (x.wm_state(main), x.wm_state(box.window)) ==
                        ("Iconic", "Iconic"), timeout=ACTS_WITHIN,
                        what="the game and its box minimised")
            x.close_through_manager(box.window)
            # The game answers the close by taking the box from the manager: it no longer
            # holds the box to bring it back with the game.
            xh.wait_for(lambda: x.wm_state(box.window) == "Withdrawn", timeout=ACTS_WITHIN,
                        what="the closed box withdrawn, not kept minimised")
            x.activate(main)
            xh.wait_for(lambda: x.map_state(main) == "IsViewable", timeout=ACTS_WITHIN,
                        what="the game restored")
            # The manager maps what it holds with the game at once. A box on the screen after
            # that can only be a later crash's, which the game waits on: it takes its answer.
            # The closed one would take none.

            def closed_box_gone():
                if x.map_state(box.window) != "IsViewable":
                    return True
                player.answer(player.wait_box(), "Return")
                return False

            xh.wait_for(closed_box_gone, timeout=ACTS_WITHIN,
                        what="the closed box to stay off the screen")
            self.new_car_after_the_tow(player)
            game.close(main)
            self.assertEqual(game.program.wait_exit(), 0, game.program.output()[1])

    def test_a_window_that_another_client_withdraws_is_shown_again(self):
        # The manager unmanages a window that another client has unmapped. SDL may take the
        # unmapping for part of the manager's reparenting and think the window shown still;
        # either way nobody would see the box that the game waits on, or the game.
        for which in ("the crash box", "the main window"):
            with self.subTest(window=which), wmrig.ManagedXServer() as x:
                game, main, player = self.start(x)
                window = self.crash_box(player).window if which == "the crash box" else main
                x.run("xdotool", "windowunmap", "--sync", str(window))
                xh.wait_for(lambda: x.map_state(window) == "IsViewable", timeout=ACTS_WITHIN,
                            what=f"{which} on the screen again ({game.state()})")
                if which == "the crash box":
                    box = player.wait_box()
                    player.answer(box, "Return")
                    player.wait_no_box()
                    self.new_car_after_the_tow(player)
                else:
                    frame = game.screenshot(main)
                    xh.wait_for(lambda: tg.counter_text(game.screenshot(main)) !=
                                tg.counter_text(frame) or player.boxes(),
                                what="the game going on")
                game.close(main)
                self.assertEqual(game.program.wait_exit(), 0, game.program.output()[1])


if __name__ == "__main__":
    xh.main()
