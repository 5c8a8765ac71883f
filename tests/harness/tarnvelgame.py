"""What the end-to-end tests know about the game: its windows, its layout, its pictures."""

import functools
import os
import subprocess
import tempfile
import time

from harness import xharness as xh
from harness.xharness import Config

WINDOW_CLASS = "^Tarnvel$"
PROMPT = "^Tarnvel County Registrar$"
MAIN = "^Vorns of Tarnvel$"
CLIENT_SIZE = (521, 271)
PANEL_HEIGHT = 27
PANEL_TOP = CLIENT_SIZE[1] - PANEL_HEIGHT

GRAY = (0x80, 0x80, 0x80)
GREEN = (0x00, 0x80, 0x00)
RED = (0xFF, 0x00, 0x00)
BLACK = (0x00, 0x00, 0x00)
WHITE = (0xFF, 0xFF, 0xFF)

# The game's message, question and crash boxes are captioned with the executable's name.
BOX = "^tarnvel$"

# A car on the road jiggles between these two Tops; one that is 20 pixels higher is jumping.
ROAD_TOPS = (223, 224)
AIRBORNE_BELOW = ROAD_TOPS[-1] - 20
# Where a new car comes to rest after a wreck has been towed off.
NEW_CAR_LEFT = 190
# The corner that the tick counter is drawn in: its label sits at (8, 8) and is one line high.
COUNTER = (0, 0, 48, 28)
# The sprites, topmost first: where two overlap, the upper one's gray rectangle hides the other.
STACK = ("Biscuit", "HeadPurdy", "HeadRook", "Spark", "DeadRook", "Purdy", "Rook")
# The input box shows its selected text on the desktop's highlight colour.
HIGHLIGHT = (10, 36, 106)


@functools.lru_cache(maxsize=None)
def sprite(name):
    return xh.Sprite.from_xpm(os.path.join(Config.assets, name + ".xpm"))


def panel(frame):
    """The message line: the bottom rows of the main window's client area."""
    return frame.crop(0, PANEL_TOP, frame.width, PANEL_HEIGHT)


def text_pixels(panel_image):
    """The pixels of the panel that are not its green: the caption's glyphs."""
    return {(x, y) for x, y, c in panel_image.pixels() if c != GREEN}


def bounding_box(points):
    """(left, top, right, bottom), inclusive, of a non-empty set of points."""
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return min(xs), min(ys), max(xs), max(ys)


def reference_frames(name, keys, scale=1):
    """The main window's frames composed on the headless back end: the first frame after the
    prompt was answered with name, then one after each key (without any game tick between);
    with scale, as the library draws them on a display at that scale."""
    if not Config.frames:
        raise xh.HarnessError("--frames (tarnvel_e2e_frames) is needed for reference frames")
    with tempfile.TemporaryDirectory() as folder:
        result = subprocess.run([Config.frames, "--scale", str(scale), folder, name, *keys],
                                capture_output=True, timeout=60)
        if result.returncode != 0:
            raise xh.HarnessError("tarnvel_e2e_frames failed: " +
                                  result.stderr.decode(errors="replace"))
        return [xh.read_ppm(os.path.join(folder, f"{i}.ppm")) for i in range(len(keys) + 1)]


def enlarged(image, scale):
    """The picture with each pixel a square of scale by scale pixels."""
    rows = []
    for y in range(image.height):
        row = b"".join(image.rgb[i:i + 3] * scale
                       for i in range(y * image.width * 3, (y + 1) * image.width * 3, 3))
        rows.append(row * scale)
    return xh.Image(image.width * scale, image.height * scale, b"".join(rows))


def scaled_frame_faults(shot, reference, scale):
    """What is wrong with a window's screenshot at a scale, beside the headless back end's frame
    at that scale, as a list of sentences (empty when it is right)."""
    faults = []
    if (shot.width, shot.height) != (reference.width, reference.height):
        return [f"the window is {shot.width}x{shot.height}, not "
                f"{reference.width}x{reference.height}"]
    differing = shot.differing_pixels(reference)
    if differing:
        faults.append(f"{differing} pixels differ from the frame composed at {scale}")
    return faults


def keep(image, label):
    """Saves a screenshot for a person to look at after a failure, when --keep is given."""
    if Config.keep:
        os.makedirs(Config.keep, exist_ok=True)
        path = os.path.join(Config.keep, label + ".ppm")
        image.write_ppm(path)
        return f" (saved as {path})"
    return ""


def without_system_fonts(test):
    """The environment in which the program finds no system font, so that letters the embedded
    font lacks are its boxes, as in the headless back end's frames."""
    folder = tempfile.mkdtemp(prefix="tarnvel-no-fonts-")
    test.addCleanup(lambda: subprocess.run(["rm", "-rf", folder], check=False))
    config = os.path.join(folder, "fonts.conf")
    with open(config, "w") as out:
        out.write(f'<?xml version="1.0"?>\n<fontconfig>\n<cachedir>{folder}</cachedir>\n'
                  '</fontconfig>\n')
    return {"FONTCONFIG_FILE": config}


class Game:
    """The game running under an X server, and the steps that every test begins with."""

    def __init__(self, server, test, **environment):
        self.x = server
        self.program = xh.Program([Config.exe], server.env(**environment))
        test.addCleanup(self.program.stop)
        self.program.start()

    def state(self):
        """How the program stands, for a failure's message."""
        code = self.program.process.poll()
        if code is None:
            return "the game is running"
        return f"the game exited with {code}: {self.program.output()[1].strip()!r}"

    def screenshot(self, window):
        """A window's pixels; if the window is gone, the error says what became of the game."""
        try:
            return self.x.screenshot(window)
        except xh.HarnessError as error:
            raise xh.HarnessError(f"{error} ({self.state()})") from None

    def wait_prompt(self):
        return self.x.wait_window(PROMPT, WINDOW_CLASS)

    def wait_main(self):
        return self.x.wait_window(MAIN, WINDOW_CLASS)

    def main_frame(self, window):
        """The main window's client area once it has been presented and holds still."""
        shots = []

        def settled():
            shot = self.screenshot(window)
            shots.append(shot)
            presented = all(shot.pixel(x, shot.height - 1) == GREEN
                            for x in (0, shot.width // 2, shot.width - 1))
            return shot if presented and len(shots) > 1 and shots[-2] == shot else None

        return xh.wait_for(settled, what="the main window's first frame")

    def start_through_prompt(self, name):
        """Types the name into the prompt, presses Enter, and waits for the main window."""
        prompt = self.wait_prompt()
        # The default name is selected, so typing replaces it.
        self.x.type(name, window=prompt)
        self.x.key("Return")
        main = self.wait_main()
        self.x.wait_gone(prompt)
        return main

    def close(self, window):
        """Closes a window as a window manager's close button does."""
        self.x.close(window)


def counter_text(frame):
    """The pixels of the tick counter's corner that are not the window's gray."""
    corner = frame.crop(*COUNTER)
    return {(x, y) for x, y, c in corner.pixels() if c != GRAY}


def counter_width(frame):
    """How wide the counter's text is, 0 when it shows nothing."""
    text = counter_text(frame)
    if not text:
        return 0
    left, _, right, _ = bounding_box(text)
    return right - left + 1


def on_road(place):
    return place is not None and place[1] in ROAD_TOPS


def in_air(place):
    return place is not None and place[1] < AIRBORNE_BELOW


class Scene:
    """Where the game's pictures are in one screenshot of the main window.

    covered lists rectangles of the window that something else is drawn over (a box above
    it): no picture is compared there. The counter's corner is never compared either.
    """

    def __init__(self, frame, covered=()):
        self.frame = frame
        self.places = {}
        hidden = [COUNTER, *covered]
        for name in STACK:
            picture = sprite(name)
            found = xh.find_sprite(frame, picture, hidden=list(hidden))
            self.places[name] = found
            hidden += [(left, top, picture.width, picture.height) for left, top in found]

    def place(self, name):
        """(left, top) of the picture of that name if it is seen once, within the window,
        else None."""
        found = self.places[name]
        return found[0] if len(found) == 1 else None

    @property
    def rook(self):
        return self.place("Rook")

    @property
    def purdy(self):
        return self.place("Purdy")

    @property
    def panel(self):
        return panel(self.frame)

    @property
    def counter(self):
        return self.frame.crop(*COUNTER)

    def sky(self):
        """The window above the message line."""
        return self.frame.crop(0, 0, self.frame.width, PANEL_TOP)


def buttons(box_image):
    """The buttons of a box, left to right, as (left, top, default): each button has a white
    highlight along the inside of its top edge, and the default button a black border."""
    found = []
    white = bytes(WHITE)
    for y in range(1, box_image.height):
        row = box_image.row(y)
        x = 0
        while x < box_image.width:
            start = row.find(white * 30, x * 3)
            if start == -1:
                break
            if start % 3:
                x = start // 3 + 1
                continue
            left = start // 3
            end = left
            while end < box_image.width and box_image.pixel(end, y) == WHITE:
                end += 1
            border = box_image.pixel(left - 1, y - 1) if left > 0 else None
            found.append((left - 1, y - 1, border == BLACK))
            x = end
    return sorted(found)


class Box:
    """A modal box as it was seen: its window, its place on the screen and its pixels."""

    def __init__(self, window, geometry, image):
        self.window = window
        self.geometry = geometry[:4]
        self.image = image
        self.buttons = buttons(image)

    def same(self, other):
        return (other is not None and self.window == other.window
                and self.geometry == other.geometry and self.image == other.image)

    def __repr__(self):
        left, top, width, height = self.geometry
        return (f"Box(0x{self.window:x} {width}x{height}+{left}+{top}, "
                f"{len(self.buttons)} buttons)")


class Interruption(Exception):
    """Something came along while the main window was being watched that stops the game, or
    takes it off the course that a step looks for: the step is begun again once it is over."""


class BoxUp(Interruption):
    """A modal box came up while the main window was being watched."""


class DogUp(Interruption):
    """The dog lies on the road: the game stands still for about half a minute."""

    def __init__(self, scene):
        super().__init__("the dog on the road")
        self.scene = scene


class OffCourse(Interruption):
    """The sheriff's car came into view, or a wreck, while a step needed the road to itself."""


# How long the dog's episode stands the game still, at most: its approach and its dialogue.
DOG_EPISODE = 35.0
# A jump that rises higher than this (a Top above it) is the high one whose landing wrecks the
# car; an ordinary jump goes no higher than Top 145.
HIGHEST_JUMP_TOP = 140
# Looks that come further apart than this may have missed a whole pass of the sheriff's car
# (some 47 ticks across the window) or the high part of a wrecking jump (some 30 ticks).
LOOK_GAP = 1.0
# Tries of a step that the sheriff's car or a wreck may cut short, each time the road is clear.
HELD_JUMP_ATTEMPTS = 12


def road_clear(scene):
    """Whether the window shows neither the sheriff's car nor any wreck."""
    return not any(scene.places[name] for name in ("Purdy", "HeadPurdy", "HeadRook", "DeadRook"))


class Player:
    """Plays in the main window as a person does: looks at it, presses and holds keys, and
    notices when a box comes up or the dog lies on the road (look raises BoxUp or DogUp)."""

    # A player that plays whole games plays on through the dog's episode instead.
    dog_interrupts = True

    def __init__(self, game, main):
        self.game = game
        self.x = game.x
        self.main = main
        self.held = []
        # Steering keys pressed since the car was last seen standing still. A release that
        # comes while a crash is under way goes to its box, and the car keeps the speed.
        self.steered = set()
        # When the dog was last seen: no wait counts the time that the game stands still for it.
        self.dog_seen_at = None

    def seen(self, scene):
        """Called with every scene looked at while no box is up; a test checks here what must
        hold in every frame."""

    def boxes(self):
        return self.x.search(BOX, WINDOW_CLASS)

    def look(self):
        frame = self.game.screenshot(self.main)
        # Looked for after the screenshot: a box that came up meanwhile may be in it.
        if self.boxes():
            raise BoxUp()
        scene = Scene(frame)
        if scene.places["Biscuit"]:
            self.dog_seen_at = time.monotonic()
            if self.dog_interrupts:
                raise DogUp(scene)
        self.seen(scene)
        return scene

    def until(self, condition, what, timeout=xh.READY_TIMEOUT):
        """Looks until condition(scene) holds; returns that scene."""
        deadline = time.monotonic() + timeout
        while True:
            scene = self.look()
            if condition(scene):
                return scene
            if self.dog_seen_at is not None:
                deadline = max(deadline, self.dog_seen_at + DOG_EPISODE + timeout)
            if time.monotonic() > deadline:
                raise xh.HarnessError(f"timed out after {timeout:.0f} s waiting for {what}")
            time.sleep(0.02)

    def car_at_rest(self, timeout=xh.READY_TIMEOUT):
        """A scene in which the car stands on the road where it stood in an earlier look with
        another reading of the counter: a game tick or more went by and it did not move."""
        earlier = None

        def standing(scene):
            nonlocal earlier
            if earlier is None or scene.counter == earlier.counter:
                earlier = earlier or scene
                return False
            still = (on_road(scene.rook) and on_road(earlier.rook)
                     and scene.rook[0] == earlier.rook[0])
            earlier = scene
            return still

        scene = self.until(standing, "the car to stand still", timeout)
        if not self.held:
            self.steered.clear()
        return scene

    def lands_and_jumps_again(self, stands_for=5, held_already=True):
        """Watches the car while the jump key is held, until it has landed and taken off again:
        a pair of looks shows it lower than before, and a later pair higher. Only a bounce off
        the sheriff's roof can turn a fall into a rise without a landing, so the sheriff's car
        in view cuts the watch short (OffCourse), as does a high jump, whose landing wrecks the
        car. Fails once the car stands on the road through `stands_for` readings of the
        counter: from the start when the key is down already, else once it has been up."""
        came_down = False
        took_off = False
        previous = None         # (when, height) of the look before
        readings = []           # the counter's readings while the car stands on the road
        started = changed = time.monotonic()
        counter = None
        while True:
            scene = self.look()
            now = time.monotonic()
            if not road_clear(scene):
                raise OffCourse("the sheriff's car or a wreck came into view")
            rook = scene.rook
            if rook is not None and rook[1] < HIGHEST_JUMP_TOP:
                raise OffCourse("a high jump, which wrecks the car as it lands")
            if scene.counter != counter:
                counter, changed = scene.counter, now
            if rook is None:
                previous, came_down, readings = None, False, []
            else:
                height = 0 if on_road(rook) else ROAD_TOPS[-1] - rook[1]
                if previous is None or now - previous[0] > LOOK_GAP:
                    came_down = False
                elif height < previous[1]:
                    came_down = True
                elif height > previous[1] and came_down:
                    return scene
                previous = (now, height)
                took_off = took_off or height > 0
                if height > 0 or not (held_already or took_off):
                    readings = []
                elif not readings or readings[-1] != scene.counter:
                    readings.append(scene.counter)
                if len(readings) >= stands_for:
                    raise AssertionError(
                        f"with the jump key held the car stood on the road through {stands_for} "
                        "readings of the counter" + keep(scene.frame, "held-jump"))
            if now - changed > xh.READY_TIMEOUT:
                raise xh.HarnessError("the counter stood still with the jump key held")
            if now - started > 4 * xh.READY_TIMEOUT:
                raise xh.HarnessError("no landing and take-off seen with the jump key held" +
                                      ("" if took_off else ": the car never left the road"))
            time.sleep(0.02)

    # --- keys in the main window ---

    def press(self, *keys):
        self.x.key(*keys, window=self.main)

    def hold(self, key):
        self.x.key_down(key, window=self.main)
        self.held.append(key)
        self.steered.add(key)

    def release(self, key):
        self.x.key_up(key)
        self.held.remove(key)

    def let_go(self):
        """Releases every held key, wherever the keyboard is."""
        for key in list(self.held):
            self.release(key)

    def stop_steering(self):
        """Stops a car that may have kept a speed through a crash: presses and releases again
        each steering key used since it last stood still. Returns whether there was any."""
        keys = sorted(self.steered)
        if keys:
            self.press(*keys)
            self.steered.clear()
        return bool(keys)

    # --- boxes ---

    def wait_box(self, previous=None, timeout=xh.READY_TIMEOUT):
        """The one box that is up, once it is drawn and holds still, and is not `previous`."""

        def settled():
            found = self.boxes()
            if len(found) != 1:
                return None
            try:
                geometry = self.x.geometry(found[0])
                first = self.x.screenshot(found[0])
                second = self.x.screenshot(found[0])
            except xh.HarnessError:
                return None  # it went while it was looked at
            box = Box(found[0], geometry, second)
            if first != second or not box.buttons or box.same(previous):
                return None
            return box

        return xh.wait_for(settled, timeout, what="a box to come up" +
                           (" after " + repr(previous) if previous else ""))

    def scene_under(self, box):
        """The main window while a box is up, leaving out what the box covers of it."""
        frame = self.game.screenshot(self.main)
        left, top = self.x.geometry(self.main)[:2]
        box_left, box_top, width, height = box.geometry
        return Scene(frame, covered=[(box_left - left, box_top - top, width, height)])

    def answer(self, box, key):
        """Types a key into a box; the box may have closed by itself already."""
        try:
            self.x.focus(box.window)
        except xh.HarnessError:
            if self.x.is_viewable(box.window):
                raise
            return
        self.x.key(key)

    def wait_no_box(self, timeout=xh.READY_TIMEOUT):
        xh.wait_for(lambda: not self.boxes(), timeout, what="the box to close")

    # --- interruptions: the sheriff's car may turn up at any time once the game runs ---

    def attempt(self, step, attempts=5):
        """Returns step(), tried again after each interruption that cuts it short; fails the
        test after `attempts` of them."""
        for _ in range(attempts):
            try:
                return step()
            except Interruption as interruption:
                self.recover(interruption)
        raise AssertionError(f"{step.__name__} was cut short {attempts} times")

    def recover(self, interruption):
        """Waits out an interruption, and any that comes while it is waited out, until the
        game runs with the car on the road and the keyboard in the main window."""
        for _ in range(20):
            self.let_go()
            try:
                if isinstance(interruption, BoxUp):
                    self.after_crash()
                elif isinstance(interruption, DogUp):
                    self.after_dog(interruption.scene)
                else:
                    self.until(lambda s: on_road(s.rook) and road_clear(s),
                               "the road clear of the sheriff's car and wrecks", timeout=60)
                self.x.focus(self.main)
                self.stop_steering()
                return
            except Interruption as next_one:
                interruption = next_one
        raise AssertionError("one interruption after another")

    def after_crash(self):
        """Answers the crash box and waits for the new car."""
        box = self.wait_box()
        self.crashed(box)
        self.answer(box, "Return")
        self.wait_no_box()
        self.until(lambda s: on_road(s.rook) and not s.places["HeadRook"],
                   "the new car after the crash")

    def after_dog(self, scene):
        """Waits for the game to go on after the dog's episode: the counter moves again."""

        def going_on():
            frame = self.game.screenshot(self.main)
            if self.boxes():
                raise BoxUp()
            return frame.crop(*COUNTER) != scene.counter

        xh.wait_for(going_on, DOG_EPISODE + xh.READY_TIMEOUT,
                    what="the game to go on after the dog")

    def crashed(self, box):
        """Called with the box of each crash that a step was cut short by; a test checks here
        that it was a crash."""
