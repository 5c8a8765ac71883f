"""The page read aloud, as the browser's accessibility tree gives it to a screen reader: each box
a dialog named by its caption with its text and buttons, the prompt's field a text box named by
its prompt, the main window's message line a polite live region and its counter text, no
unnamed pictures, all in step with the pixels."""

import re

from harness import webharness as wh
from harness.axtree import Tree
from harness import devtools as dt
from harness import pagedesktop as pd
from harness import tarnvelgame as tg

PROMPT_TEXT = "Please enter your name below."


class AccessTest(wh.PageTestCase):
    def tree(self):
        return Tree(self.browser)

    def test_the_prompt_then_the_game_as_a_reader_hears_them(self):
        game = pd.PageGame(self.browser, self.site.url)
        self.browser.call("Accessibility.enable")
        prompt = game.wait_prompt()
        expected = {"modal": True, "description": PROMPT_TEXT,
                    "fields": [(PROMPT_TEXT, "Jeb")], "buttons": ["OK", "Cancel"]}
        dialog = dt.wait_for(lambda: self.tree().dialog("Tarnvel County Registrar"),
                             what="the prompt as a dialog")
        self.assertEqual(dialog, expected)
        tree = self.tree()
        self.assertEqual([n for n in tree.seen() if tree.role(n) in ("canvas", "image", "img")],
                         [], "pictures without a name")

        # Typed, the field says what the prompt shows.
        before = game.x.screenshot(prompt)
        game.x.type("Zed", window=prompt)
        expected["fields"] = [(PROMPT_TEXT, "Zed")]
        dt.wait_for(lambda: self.tree().dialog("Tarnvel County Registrar") == expected,
                    what="the name in the field")
        self.assertNotEqual(game.x.screenshot(prompt), before)
        game.x.key("Return")
        main = game.wait_main()
        game.main_frame(main)

        def main_window():
            tree = self.tree()
            found = tree.find("application", "Vorns of Tarnvel")
            if len(found) != 1 or tree.find("dialog"):
                return None
            status = [n for n in tree.within(found[0]) if tree.role(n) == "status"]
            texts = tree.texts(found[0])
            return tree, status, texts

        tree, status, texts = dt.wait_for(main_window, what="the main window alone")
        self.assertEqual(len(status), 1, "one message line")
        self.assertEqual(tree.prop(status[0], "live"), "polite")
        self.assertEqual(tree.texts(status[0]), ["Press (ESC) to begin"])

        # The counter is text, and runs with the game.
        game.x.key("Escape")
        counts = []

        def counting():
            numbers = [int(t) for t in main_window()[2] if re.fullmatch(r"\d+", t or "")]
            if numbers and (not counts or numbers[0] != counts[-1]):
                counts.append(numbers[0])
            return len(counts) >= 3

        dt.wait_for(counting, what="the counter to run as text")
        self.assertEqual(counts, sorted(counts, reverse=True))
        self.assertLess(counts[-1], 2001)

        # Paused, the line that the pixels show is the line read out.
        line = tg.panel(tg.reference_frames("Zed", ["Escape", "Escape"])[2])
        game.x.key("Escape")
        dt.wait_for(lambda: tg.panel(game.screenshot(main)) == line, what="the pause line")
        tree, status, _ = main_window()
        self.assertEqual(tree.texts(status[0]),
                         ["It seems Zed and Abner Vorn are in a bit of trouble..."])


if __name__ == "__main__":
    wh.main()
