# The two commands of the README: `make run` and `make test`. Each installs the Debian packages
# it lacks (with apt-get, as root or through sudo), configures and builds with CMake. The native
# builds are configured through the presets of CMakePresets.json, into the folders named here;
# CMAKE_FLAGS adds cache settings of one's own (-DCMAKE_BUILD_TYPE=Debug, say) on top.

BUILD       ?= build
ASAN_BUILD  ?= build-asan
JOBS        ?= $(shell nproc)
CMAKE_FLAGS ?=

BUILD_PACKAGES := cmake make g++ pkg-config libsdl2-dev libsdl2-ttf-dev fonts-liberation2 \
                  dpkg-dev file libfontconfig-dev libfreetype-dev libharfbuzz-dev
TEST_PACKAGES  := libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool x11-utils x11-apps \
                  x11-xserver-utils dbus-x11 dbus-daemon dbus-bin openbox xfwm4 mutter i3-wm \
                  wmctrl sway grim libwayland-dev libxkbcommon-dev libx11-dev imagemagick \
                  python3 desktop-file-utils appstream lintian man-db \
                  ibus ibus-anthy ibus-hangul ibus-libpinyin python3-gi gir1.2-ibus-1.0 fcitx5 \
                  fcitx5-anthy fcitx5-hangul \
                  unicode-data fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji
FUZZ_PACKAGES  := clang libclang-rt-14-dev
# The test and benchmark scripts import their shared modules from tests/harness.
HARNESS := PYTHONPATH=$(CURDIR)/tests
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

# Another install (an unattended upgrade, another make) may hold the package lock: apt-get waits
# up to APT_LOCK_WAIT seconds for it. Its update does not wait by itself, so it is tried again
# every APT_LOCK_POLL seconds meanwhile; any other failure ends the step at once.
APT_LOCK_WAIT ?= 600
APT_LOCK_POLL ?= 5
APT_GET = $(SUDO) apt-get -o DPkg::Lock::Timeout=$(APT_LOCK_WAIT)

define install_missing
	@missing=$$(for p in $(1); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  waited=0; \
	  until out=$$($(APT_GET) update -qq 2>&1); do \
	    if ! printf '%s\n' "$$out" | grep -q 'Could not get lock' || \
	        [ $$waited -ge $(APT_LOCK_WAIT) ]; then \
	      printf '%s\n' "$$out" >&2; exit 100; \
	    fi; \
	    [ $$waited != 0 ] || echo "Waiting for another package install to finish..."; \
	    sleep $(APT_LOCK_POLL); waited=$$((waited + $(APT_LOCK_POLL))); \
	  done; \
	  [ -z "$$out" ] || printf '%s\n' "$$out"; \
	  DEBIAN_FRONTEND=noninteractive $(APT_GET) install -y -qq $$missing; \
	fi
endef

.PHONY: run test build build-tests deps deps-test bench fuzz package install clean check-format

# Windows: cross-compiled with MinGW-w64, tested under wine (see the README's Windows section).
WINDOWS_BUILD    ?= build-windows
WINDOWS_HOST     ?= $(WINDOWS_BUILD)/host
WINDOWS_PACKAGES := $(BUILD_PACKAGES) g++-mingw-w64-x86-64-posix googletest python3
WINE_PACKAGES    := wine64 wine xvfb xdotool x11-utils x11-apps imagemagick dbus-daemon ibus \
                    ibus-anthy python3-gi gir1.2-ibus-1.0
.PHONY: windows test-windows bench-windows reproducible-windows

deps:
	$(call install_missing,$(BUILD_PACKAGES))

deps-test:
	$(call install_missing,$(BUILD_PACKAGES) $(TEST_PACKAGES))

build: deps
	cmake --preset game -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS) --target tarnvel

run: build
	./$(BUILD)/app/tarnvel

build-tests: deps-test
	cmake --preset tests -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS)

# The whole suite twice: as built, then under AddressSanitizer and UndefinedBehaviorSanitizer.
test: build-tests
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)
	cmake --preset sanitize -B $(ASAN_BUILD) $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j$(JOBS) -LE 'e2e|install'

# Every C++ file as .clang-format has it (CI checks this before building).
check-format:
	$(call install_missing,clang-format)
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

# The Google Benchmarks, then the real program measured under Xvfb beside the bare SDL2 one, and
# on X11 beside Wayland.
BENCH_BUILD ?= build-bench
bench: deps-test
	cmake --preset bench -B $(BENCH_BUILD) $(CMAKE_FLAGS)
	cmake --build $(BENCH_BUILD) -j$(JOBS)
	@for b in $(BENCH_BUILD)/bench/*Bench; do echo "== $$b"; SDL_VIDEODRIVER=dummy $$b || exit 1; done
	$(HARNESS) python3 bench/measure.py --build $(BENCH_BUILD) --json $(BENCH_BUILD)/figures.json
	$(HARNESS) python3 -B bench/measure_linux.py --build $(BENCH_BUILD)
	$(MAKE) bench-windows
	$(MAKE) bench-web
	@echo "== every platform beside its bare comparator"
	@python3 -B bench/table.py $(BENCH_BUILD)/figures.json $(WINDOWS_BUILD)/figures.json \
	    $(WEB_BUILD)/figures.json

# The libFuzzer target over scripted games (clang, with the sanitizers), for FUZZ_SECONDS.
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz:
	$(call install_missing,$(BUILD_PACKAGES) $(TEST_PACKAGES) $(FUZZ_PACKAGES))
	cmake --preset fuzz -B $(FUZZ_BUILD) $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target tarnvel_fuzz
	mkdir -p $(FUZZ_BUILD)/corpus
	$(FUZZ_BUILD)/fuzz/tarnvel_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=4096 \
	    -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/ $(FUZZ_BUILD)/corpus fuzz/corpus

# A Debian package in $(BUILD)/, with its dependencies worked out by dpkg-shlibdeps.
package: deps
	cmake --preset game -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS) --target package

# The game, its menu entry, icons and manual page installed under PREFIX (CMake's default,
# /usr/local, when none is given; DESTDIR is honoured), as the package installs them under /usr.
install: deps
	cmake --preset game -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS)
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

# tarnvel.exe and its zip in $(WINDOWS_BUILD)/, the glyph tables rendered by a host build first;
# with WINDOWS_TESTS set, the tests too, and the host build's reference frames for them.
windows:
	$(call install_missing,$(WINDOWS_PACKAGES))
	cmake -S . -B $(WINDOWS_HOST) -DCMAKE_BUILD_TYPE=Release \
	    -DTARNVEL_TESTS=$(if $(WINDOWS_TESTS),ON,OFF)
	cmake --build $(WINDOWS_HOST) -j$(JOBS) --target tarnvel_make_glyphs \
	    $(if $(WINDOWS_TESTS),tarnvel_e2e_frames)
	cmake -S . -B $(WINDOWS_BUILD) --toolchain cmake/mingw-w64-x86_64.cmake \
	    -DCMAKE_BUILD_TYPE=Release -DTARNVEL_TESTS=$(if $(WINDOWS_TESTS),ON,OFF) \
	    -DTARNVEL_BENCH=$(if $(WINDOWS_TESTS),ON,OFF) \
	    -DTARNVEL_HOST_GLYPH_GENERATOR=$(abspath $(WINDOWS_HOST))/ui/text/glyphs/tarnvel_make_glyphs
	cmake --build $(WINDOWS_BUILD) -j$(JOBS) --target tarnvel_windows_zip $(if $(WINDOWS_TESTS),all)

# The headless suite and the back end's tests under wine, then tarnvel.exe played under wine,
# then the exe and the zip built twice more to compare their bytes.
test-windows:
	$(call install_missing,$(WINDOWS_PACKAGES) $(WINE_PACKAGES) $(TEST_PACKAGES))
	$(MAKE) windows WINDOWS_TESTS=1
	$(HARNESS) python3 -B tests/windows/run_under_wine.py --build $(WINDOWS_BUILD) --jobs $(JOBS) \
	    --frames $(WINDOWS_HOST)/tests/e2e/tarnvel_e2e_frames
	$(MAKE) reproducible-windows

# tarnvel.exe and its zip built twice more, in folders of other paths, another time zone and
# umask: both builds must give the same bytes.
reproducible-windows:
	$(call install_missing,$(WINDOWS_PACKAGES))
	cmake -S . -B $(WINDOWS_HOST) -DCMAKE_BUILD_TYPE=Release -DTARNVEL_TESTS=OFF
	cmake --build $(WINDOWS_HOST) -j$(JOBS) --target tarnvel_make_glyphs
	python3 -B tests/windows/check_reproducible.py --work $(WINDOWS_BUILD)/reproducible \
	    --glyphs $(abspath $(WINDOWS_HOST))/ui/text/glyphs/tarnvel_make_glyphs --jobs $(JOBS)

# tarnvel.exe under wine beside a bare Win32 program: start-up, CPU idle and playing, size.
bench-windows:
	$(call install_missing,$(WINDOWS_PACKAGES) $(WINE_PACKAGES))
	$(MAKE) windows WINDOWS_TESTS=1
	cmake --preset bench -B $(BENCH_BUILD) $(CMAKE_FLAGS)
	cmake --build $(BENCH_BUILD) -j$(JOBS) --target tarnvel_x11probe
	$(HARNESS) python3 -B bench/measure_windows.py --build $(WINDOWS_BUILD) --json $(WINDOWS_BUILD)/figures.json \
	    --x11probe $(BENCH_BUILD)/tests/e2e/tarnvel_x11probe

# The browser: the page, tarnvel.js and tarnvel.wasm in $(WEB_BUILD)/site/, built with Debian's
# emscripten, the glyph tables and the page's picture of the first frame made by a host build
# first. Emscripten's C and C++ libraries
# are built once for our flags into the build directory (Debian's own cache is read-only).
WEB_BUILD         ?= build-web
WEB_HOST          ?= $(WEB_BUILD)/host
WEB_PACKAGES      := $(BUILD_PACKAGES) emscripten nodejs
WEB_TEST_PACKAGES := googletest chromium firefox-esr python3
WEB_ENV = NODE_PATH=/usr/share/nodejs EM_CACHE=$(abspath $(WEB_BUILD))/emcache EM_FROZEN_CACHE=
.PHONY: web test-web bench-web

# With WEB_TESTS set, the tests too, and the host build's reference frames for them.
web:
	$(call install_missing,$(WEB_PACKAGES))
	cmake -S . -B $(WEB_HOST) -DCMAKE_BUILD_TYPE=Release -DTARNVEL_TESTS=$(if $(WEB_TESTS),ON,OFF)
	cmake --build $(WEB_HOST) -j$(JOBS) --target tarnvel_make_glyphs tarnvel_first_frame \
	    $(if $(WEB_TESTS),tarnvel_e2e_frames)
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	    -DTARNVEL_TESTS=$(if $(WEB_TESTS),ON,OFF) \
	    "-DCMAKE_CROSSCOMPILING_EMULATOR=$$(command -v node);--no-experimental-fetch" \
	    -DTARNVEL_HOST_GLYPH_GENERATOR=$(abspath $(WEB_HOST))/ui/text/glyphs/tarnvel_make_glyphs \
	    -DTARNVEL_HOST_FIRST_FRAME=$(abspath $(WEB_HOST))/web/tools/tarnvel_first_frame \
	    -DTARNVEL_HOST_FRAMES=$(abspath $(WEB_HOST))/tests/e2e/tarnvel_e2e_frames
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j$(JOBS) --target tarnvel_site $(if $(WEB_TESTS),all)

# The page in headless Chromium beside a bare page: start-up, the renderer's CPU, the size.
bench-web: web
	$(call install_missing,chromium python3)
	$(HARNESS) python3 -B bench/measure_web.py --site $(WEB_BUILD)/site --json $(WEB_BUILD)/figures.json

# The headless suite under node, then the page in headless Chromium, played with real keys.
test-web:
	$(call install_missing,$(WEB_PACKAGES) $(TEST_PACKAGES) $(WEB_TEST_PACKAGES))
	$(MAKE) web WEB_TESTS=1
	$(WEB_ENV) ctest --test-dir $(WEB_BUILD) --output-on-failure -j$(JOBS)

# Every build folder that the rules above make, the cross builds and their host builds too.
clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD) $(WEB_BUILD) \
	    $(WINDOWS_HOST) $(WEB_HOST)
