"""An X server with a real window manager on it, for tests of what a manager does to windows:
frames, focus, minimising, closing through its own means.

The server is xharness's Xvfb; the manager (openbox by default) runs under a session bus of its
own (dbus-run-session), so that it neither finds a bus of the machine's nor starts one that
outlives the test. The server is ready once the manager has taken the screen: it has set
_NET_SUPPORTING_WM_CHECK on the root window, which it does after it has begun redirecting the
windows that are mapped. A ManagedXServer is used as an XServer is, and adds the manager's own
ways with windows through wmctrl.
"""

import os
import re
import shutil
import subprocess
import tempfile

from harness import xharness as xh

# Each manager with its command line, xfwm4 and mutter compositing as players have them.
MANAGERS = {
    "openbox": ["openbox", "--sm-disable"],
    "xfwm4": ["xfwm4", "--compositor=on", "--sm-client-disable"],
    "mutter": ["mutter", "--x11", "--replace", "--sm-disable"],
    "i3": ["i3"],
}

# Openbox minimises and restores with an animation that holds the windows on the screen for a
# while; without it a window is unmapped as soon as it is minimised.
OPENBOX_RC = """<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <theme><name>Clearlooks</name><animateIconify>no</animateIconify></theme>
  <desktops><number>1</number></desktops>
</openbox_config>
"""

# A tiling manager, with no bar.
I3_CONFIG = """# i3 config file (v4)
font pango:monospace 8
focus_follows_mouse no
"""


class ManagedXServer(xh.XServer):
    """Xvfb with a window manager running on it; a context manager."""

    def __init__(self, manager="openbox", **server):
        super().__init__(**server)
        if manager not in MANAGERS:
            raise xh.HarnessError(f"no rig for the window manager {manager!r}")
        self.manager = manager
        self.manager_process = None
        self.folder = None
        self.manager_log = tempfile.TemporaryFile()

    def start(self):
        xh.require_tools(MANAGERS[self.manager][0], "dbus-run-session", "xprop", "wmctrl")
        super().start()
        try:
            # What the manager's helpers still write there as they end is left to the system.
            self.folder = tempfile.TemporaryDirectory(prefix="tarnvel-wm-",
                                                      ignore_cleanup_errors=True)
            config = self.folder.name
            command = list(MANAGERS[self.manager])
            if self.manager == "openbox":
                rc = os.path.join(config, "rc.xml")
                with open(rc, "w") as out:
                    out.write(OPENBOX_RC)
                command += ["--config-file", rc]
            elif self.manager == "i3":
                rc = os.path.join(config, "i3.config")
                with open(rc, "w") as out:
                    out.write(I3_CONFIG)
                command += ["-c", rc]
            # Its settings, caches and sessions go into the folder, not the user's home.
            env = self.env(XDG_CONFIG_HOME=config, XDG_CACHE_HOME=config, XDG_DATA_HOME=config,
                           HOME=config)
            env.pop("DBUS_SESSION_BUS_ADDRESS", None)
            self.manager_process = subprocess.Popen(
                ["dbus-run-session", "--", *command], env=env, stdin=subprocess.DEVNULL,
                stdout=self.manager_log, stderr=self.manager_log, start_new_session=True,
                preexec_fn=xh._die_with_parent)
            xh.wait_for(self.manager_ready, what=f"{self.manager} to take the screen")
        except BaseException:
            self.stop()
            raise

    def manager_ready(self):
        if self.manager_process.poll() is not None:
            raise xh.HarnessError(f"{self.manager} exited with {self.manager_process.returncode}"
                                  + self._manager_tail())
        out = self.run("xprop", "-root", "-notype", "_NET_SUPPORTING_WM_CHECK",
                       check=False).decode()
        match = re.search(r"window id # (0x[0-9a-f]+)", out)
        if not match:
            return False
        # The check window names the manager once it is set up.
        name = self.run("xprop", "-id", match.group(1), "-notype", "_NET_WM_NAME",
                        check=False).decode()
        return "=" in name

    def _manager_tail(self):
        self.manager_log.seek(0)
        return ": " + self.manager_log.read()[-2000:].decode(errors="replace")

    def stop(self):
        # The bus goes with the manager: dbus-run-session ends it when its child has ended.
        if self.manager_process is not None:
            try:
                os.killpg(self.manager_process.pid, 15)
            except ProcessLookupError:
                pass
            try:
                self.manager_process.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(self.manager_process.pid, 9)
                self.manager_process.wait()
            self.manager_process = None
        if self.folder is not None:
            self.folder.cleanup()
            self.folder = None
        self.manager_log.close()
        super().stop()

    def frame_extents(self, window):
        """(left, right, top, bottom) of the frame, as the manager tells it or, where it tells
        none (i3), as measured from the manager's window that holds the window."""
        told = super().frame_extents(window)
        if told != (0, 0, 0, 0):
            return told
        frame = window
        while True:
            out = self.run("xwininfo", "-tree", "-id", str(frame)).decode()
            root = re.search(r"Root window id: (0x[0-9a-f]+)", out).group(1)
            parent = re.search(r"Parent window id: (0x[0-9a-f]+)", out).group(1)
            if parent == root:
                break
            frame = int(parent, 16)
        left, top, width, height, _ = self.geometry(window)
        frame_left, frame_top, frame_width, frame_height, _ = self.geometry(frame)
        return (left - frame_left, frame_left + frame_width - left - width, top - frame_top,
                frame_top + frame_height - top - height)

    # --- what the manager does to windows, asked of it as a pager or a taskbar asks ---

    def wmctrl(self, *args):
        return self.run("wmctrl", *args)

    def close_through_manager(self, window):
        """Closes a window as the manager's close button does."""
        self.wmctrl("-i", "-c", hex(window))

    def minimise(self, window):
        self.run("xdotool", "windowminimize", "--sync", str(window))

    def activate(self, window):
        """Restores (if minimised), raises and focuses a window, as a taskbar's button does."""
        self.wmctrl("-i", "-a", hex(window))

    def wm_state(self, window):
        """The window's ICCCM state as the manager set it: "Normal", "Iconic", or "Withdrawn"
        (no state: the manager does not manage it, or it is gone)."""
        out = self.run("xprop", "-id", str(window), "-notype", "WM_STATE", check=False).decode()
        match = re.search(r"window state: (\w+)", out)
        return match.group(1) if match else "Withdrawn"

    def map_state(self, window):
        """The window's map state as the X server has it: "IsViewable", "IsUnmapped" or
        "IsUnviewable"; "gone" when the window does not exist."""
        try:
            return self.geometry(window)[4]
        except xh.HarnessError:
            return "gone"


def available(manager="openbox"):
    """Whether the manager and the tools that the rig needs are installed."""
    tools = (MANAGERS[manager][0], "dbus-run-session", "xprop", "wmctrl")
    return all(shutil.which(t) for t in tools)
