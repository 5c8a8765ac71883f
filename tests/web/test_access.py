"""The page read aloud, as the browser's accessibility tree gives it to a screen reader: each box
a dialog named by its caption with its text and buttons, the prompt's field a text box named by
its prompt, the main window's message line a polite live region and its counter text, no
unnamed pictures, all in step with the pixels."""

import re

import webharness as wh  # first: it finds the desktop tests' modules
import devtools as dt
import pagedesktop as pd
import tarnvelgame as tg

PROMPT_TEXT = "Please enter your name below."


class Tree:
    """The page's accessibility tree as a reader sees it: the nodes that are not ignored."""

    def __init__(self, browser):
        nodes = browser.call("Accessibility.getFullAXTree")["nodes"]
        self.nodes = {n["nodeId"]: n for n in nodes}
        self.parent = {}
        for node in nodes:
            for child in node.get("childIds", []):
                self.parent[child] = node["nodeId"]

    @staticmethod
    def value(node, field):
        return (node.get(field) or {}).get("value")

    def role(self, node):
        return self.value(node, "role")

    def name(self, node):
        return self.value(node, "name")

    def seen(self):
        return [n for n in self.nodes.values() if not n.get("ignored")]

    def find(self, role, name=None):
        return [n for n in self.seen() if self.role(n) == role and
                (name is None or self.name(n) == name)]

    def within(self, ancestor):
        """The nodes below one node, in the tree's order."""
        found = []
        for child in ancestor.get("childIds", []):
            node = self.nodes.get(child)
            if node is None:
                continue
            if not node.get("ignored"):
                found.append(node)
            found += self.within(node)
        return found

    def texts(self, ancestor):
        return [self.name(n) for n in self.within(ancestor) if self.role(n) == "StaticText"]

    def prop(self, node, name):
        for p in node.get("properties", []):
            if p["name"] == name:
                return p["value"].get("value")
        return None

    def dialog(self, name):
        """A dialog's text, its text boxes as (name, value) and its buttons' names."""
        dialogs = self.find("dialog", name)
        if len(dialogs) != 1:
            return None
        below = self.within(dialogs[0])
        fields = [(self.name(n), self.value(n, "value")) for n in below
                  if self.role(n) == "textbox"]
        buttons = [self.name(n) for n in below if self.role(n) == "button"]
        return {"modal": self.prop(dialogs[0], "modal"),
                "description": self.value(dialogs[0], "description"),
                "fields": fields, "buttons": buttons}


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
