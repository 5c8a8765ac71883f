"""The Makefile's install step against a stand-in apt-get: it waits while another install holds
the package lock, for the update and the install alike, and stops at once on any other failure.

The stand-ins (dpkg-query saying that nothing is installed, apt-get recording how it was called)
come first on the PATH, so nothing is installed and no lock of the machine's is touched.
"""

import os
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LOCKED = "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)"

DPKG_QUERY = """#!/bin/sh
echo "unknown ok not-installed"
"""

# The update fails as a held lock makes it fail until it has been tried $LOCKED_UPDATES times;
# an install without a lock timeout fails as apt-get does when the lock is held.
APT_GET = """#!/bin/sh
log="$FAKE_APT_FOLDER/calls"
echo "$*" >> "$log"
case " $* " in
  *" update "*)
    tries=$(grep -c ' update' "$log")
    if [ "$tries" -le "$LOCKED_UPDATES" ]; then echo "$LOCKED_TEXT" >&2; exit 100; fi
    exit "$UPDATE_CODE";;
  *" install "*)
    case " $* " in *" DPkg::Lock::Timeout="[1-9]*) exit 0;; esac
    echo "E: Unable to acquire the dpkg frontend lock" >&2; exit 100;;
esac
exit 0
"""


class InstallMissingTest(unittest.TestCase):
    def run_make(self, locked_updates, update_code=0, locked_text=LOCKED, wait=600):
        with tempfile.TemporaryDirectory() as folder:
            for name, text in (("dpkg-query", DPKG_QUERY), ("apt-get", APT_GET)):
                path = os.path.join(folder, name)
                with open(path, "w") as script:
                    script.write(text)
                os.chmod(path, 0o755)
            env = dict(os.environ, PATH=folder + os.pathsep + os.environ["PATH"],
                       FAKE_APT_FOLDER=folder, LOCKED_UPDATES=str(locked_updates),
                       UPDATE_CODE=str(update_code), LOCKED_TEXT=locked_text)
            # Run from a make of its own (make test), it is no part of that make's jobs.
            for name in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL"):
                env.pop(name, None)
            result = subprocess.run(
                ["make", "-s", "-C", SOURCE, "deps", "SUDO=", "APT_LOCK_POLL=1",
                 f"APT_LOCK_WAIT={wait}"],
                env=env, capture_output=True, text=True, timeout=120)
            with open(os.path.join(folder, "calls")) as calls:
                commands = [line.split() for line in calls]
        return result, commands

    @staticmethod
    def kinds(commands):
        return [("update" if "update" in c else "install" if "install" in c else c)
                for c in commands]

    def test_waits_for_a_held_lock_then_installs(self):
        result, commands = self.run_make(locked_updates=2)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.kinds(commands), ["update", "update", "update", "install"])
        self.assertIn("Waiting for another package install", result.stdout)

    def test_gives_up_on_a_lock_held_longer_than_the_wait(self):
        result, commands = self.run_make(locked_updates=1000, wait=2)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("Could not get lock", result.stderr)
        self.assertNotIn("install", self.kinds(commands))

    def test_any_other_failure_of_the_update_stops_at_once(self):
        result, commands = self.run_make(locked_updates=1, update_code=0,
                                         locked_text="E: Release file not found")
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("Release file not found", result.stderr)
        self.assertEqual(self.kinds(commands), ["update"])


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
