"""A game in a minimised browser window keeps its time: the page is hidden, the browser slows a
hidden page's own timers to one a second, and the game still ticks every 50 ms."""

import time

from harness import webharness as wh
from harness import devtools as dt
from harness import pagedesktop as pd
from harness import tarnvelgame as tg

NAME = "Mabel"
HIDDEN_SECONDS = 20
TICK_MS = 50

# Notes when the page is hidden and shown, and when the main window's counter is presented
# anew (each tick writes it), on the page's own clock.
WATCH_JS = """(() => {
  window.watched = {ticks: [], hidden: [], shown: []};
  document.addEventListener('visibilitychange', () =>
      watched[document.hidden ? 'hidden' : 'shown'].push(performance.now()));
  const present = TarnvelDesktop.present.bind(TarnvelDesktop);
  TarnvelDesktop.present = (id, rgba, width, height, rects) => {
    const main = TarnvelDesktop.windows.get(id) === TarnvelDesktop.main;
    for (let i = 0; main && i < rects.length; i += 4)
      if (rects[i] < %d && rects[i + 1] < %d) {
        watched.ticks.push(performance.now());
        break;
      }
    present(id, rgba, width, height, rects);
  };
})()""" % (tg.COUNTER[2], tg.COUNTER[3])


class HiddenTest(wh.PageTestCase):
    def window_state(self, state):
        window = self.browser.call("Browser.getWindowForTarget")["windowId"]
        self.browser.call("Browser.setWindowBounds", windowId=window,
                          bounds={"windowState": state})

    def test_minimised_for_20_seconds_the_game_ticks_at_its_rate(self):
        game = pd.PageGame(self.browser, self.site.url)
        main = game.start_through_prompt(NAME)
        game.main_frame(main)
        player = tg.Player(game, main)
        player.press("Escape")
        player.until(lambda s: tg.counter_width(s.frame) > 0, "the counter to run")
        self.browser.evaluate(WATCH_JS)

        # Headless Chromium shows a page that it is told has the focus, minimised or not.
        self.browser.call("Emulation.setFocusEmulationEnabled", enabled=False)
        self.window_state("minimized")
        self.addCleanup(lambda: self.window_state("normal"))
        dt.wait_for(lambda: self.browser.evaluate("document.hidden"), what="the page hidden")
        # A crash's box stops the game until it is answered: it is answered, as a player who
        # looks in now and then would.
        until = time.monotonic() + HIDDEN_SECONDS
        while time.monotonic() < until:
            if player.boxes():
                game.x.key("Return")
            time.sleep(0.5)
        self.assertTrue(self.browser.evaluate("document.hidden"), "the page was shown")
        self.window_state("normal")
        self.browser.call("Emulation.setFocusEmulationEnabled", enabled=True)
        dt.wait_for(lambda: not self.browser.evaluate("document.hidden"),
                    what="the page shown again")

        watched = self.browser.evaluate("watched")
        hidden_at, shown_at = watched["hidden"][0], watched["shown"][-1]
        ticks = [t for t in watched["ticks"] if hidden_at <= t <= shown_at]
        gaps = sorted(b - a for a, b in zip(ticks, ticks[1:]))
        # A slowed page ticks once a second; a crash or the dog's episode stops the game for
        # a while, which the median leaves out.
        self.assertGreater(len(ticks), 5000 // TICK_MS,
                           f"{len(ticks)} ticks in {(shown_at - hidden_at) / 1000:.1f} s hidden")
        median = gaps[len(gaps) // 2]
        self.assertLess(median, 3 * TICK_MS, f"ticks {median:.0f} ms apart while hidden")


if __name__ == "__main__":
    wh.main()
