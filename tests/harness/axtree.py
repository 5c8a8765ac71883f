"""The page's accessibility tree, as the browser gives it to a screen reader."""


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
