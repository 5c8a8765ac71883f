"""An IBus panel that draws nothing and writes down where each program asks for its candidates.

IBus starts it (ibus-daemon --panel) in the place of the desktop's panel. Each caret location
that a program's input context gives goes to the file named on the command line as a line
"x y width height", in screen pixels, the newest last.
"""

import sys

import gi

gi.require_version("IBus", "1.0")
from gi.repository import GLib, IBus  # noqa: E402


class RecordingPanel(IBus.PanelService):
    def __init__(self, bus, path):
        super().__init__(connection=bus.get_connection(), object_path=IBus.PATH_PANEL)
        self.path = path

    def do_set_cursor_location(self, x, y, width, height):
        with open(self.path, "a", encoding="ascii") as out:
            out.write(f"{x} {y} {width} {height}\n")


def main():
    IBus.init()
    bus = IBus.Bus()
    if not bus.is_connected():
        sys.exit("ibuspanel: no IBus to connect to")
    loop = GLib.MainLoop()
    bus.connect("disconnected", lambda _bus: loop.quit())
    panel = RecordingPanel(bus, sys.argv[1])
    bus.request_name(IBus.SERVICE_PANEL, IBus.BusNameFlag.REPLACE_EXISTING)
    # Written once the name is taken: the rig waits for the file to know the panel listens.
    open(sys.argv[1], "a", encoding="ascii").close()
    loop.run()
    del panel


if __name__ == "__main__":
    main()
