#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks the installed files, then runs the
# installed game under its own Xvfb up to the name prompt and looks at its windows with xprop:
# the prompt's class, then, once the prompt is answered, the main window's class and icon.
#   install_and_run.sh BUILD_DIR TESTS_DIR BIN_DIR APPSTREAM_ID ICON_SIZE...
set -euo pipefail
build=$1 tests=$2 bindir=$3 appstream_id=$4
shift 4
sizes=("$@")

work=$(mktemp -d)
game_pid= xvfb_pid=
cleanup() {
    # SDL turns SIGTERM into a quit request, which a modal box may not take up: kill outright.
    if [ -n "$game_pid" ]; then
        kill -KILL "$game_pid" 2>/dev/null || true
        wait "$game_pid" 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# Waits until a window of the exact name exists and prints its id; the wait is long because a
# loaded machine can be slow to start the game, and it ends early if the game ends.
wait_for_window() {
    local id
    for _ in $(seq 1200); do
        id=$(xdotool search --name "^$1\$" 2>/dev/null | head -n1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        if ! kill -0 "$game_pid" 2>/dev/null; then
            cat "$work/game.log" >&2
            fail "the game ended early"
        fi
        sleep 0.1
    done
    cat "$work/game.log" >&2
    fail "no window named \"$1\" appeared"
}
check_class() {
    local class
    class=$(xprop -id "$1" WM_CLASS)
    echo "$class"
    [[ $class == *'= "Tarnvel", "Tarnvel"' ]] ||
        fail "window $1 has the WM_CLASS $class, not \"Tarnvel\", \"Tarnvel\""
}

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" ||
    { cat "$work/install.log"; fail "cmake --install failed"; }

expected=("$bindir/tarnvel" share/applications/tarnvel.desktop
          "share/metainfo/$appstream_id.metainfo.xml" share/man/man6/tarnvel.6.gz
          share/doc/tarnvel/copyright share/doc/tarnvel/changelog.gz)
for size in "${sizes[@]}"; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/tarnvel.png")
done
echo "Installed files:"
(cd "$prefix" && find . -type f | sed 's|^\./||' | sort) | tee "$work/found"
printf '%s\n' "${expected[@]}" | sort >"$work/expected"
diff -u "$work/expected" "$work/found" || fail "the installed files are not the expected ones"
[ -x "$prefix/$bindir/tarnvel" ] || fail "$bindir/tarnvel is not executable"
for size in "${sizes[@]}"; do
    cmp "$build/packaging/icons/${size}x${size}/tarnvel.png" \
        "$prefix/share/icons/hicolor/${size}x${size}/apps/tarnvel.png" ||
        fail "the installed ${size}x${size} icon is not the built one"
done

cmp "$tests/../debian/copyright" "$prefix/share/doc/tarnvel/copyright" ||
    fail "the installed copyright file is not the source's"
[ "$(zcat "$prefix/share/man/man6/tarnvel.6.gz")" = "$(cat "$build/packaging/tarnvel.6")" ] ||
    fail "the installed manual page is not the built one"

desktop-file-validate "$prefix/share/applications/tarnvel.desktop" ||
    fail "desktop-file-validate rejects the installed desktop entry"
appstreamcli validate-tree --no-net "$prefix" || fail "appstreamcli rejects the installed tree"

# Xvfb picks a free display itself and tells which through the descriptor. Without -noreset
# it resets whenever its last client leaves, and drops a connection that comes in meanwhile:
# every xdotool search below is such a client, and the game may be connecting just then.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 600); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb named no display"
export DISPLAY=:$(head -n1 "$work/display")

mkdir -p "$work/home"
(cd "$work" && HOME=$work/home XDG_CONFIG_HOME=$work/home/.config \
    XDG_DATA_HOME=$work/home/.local/share exec "$prefix/$bindir/tarnvel") >"$work/game.log" 2>&1 &
game_pid=$!

prompt=$(wait_for_window "Tarnvel County Registrar")
echo "Name prompt: window $prompt"
check_class "$prompt"

# The main window first shows once the prompt is answered; Enter takes the default name.
xdotool windowfocus --sync "$prompt"
xdotool key --clearmodifiers Return
main=$(wait_for_window "Vorns of Tarnvel")
echo "Main window: window $main"
check_class "$main"
xprop -id "$main" -notype 32c _NET_WM_ICON >"$work/icon.txt"
python3 -B "$tests/window_icon.py" "$prefix/share/icons/hicolor/32x32/apps/tarnvel.png" \
    <"$work/icon.txt" || fail "the main window's icon is not the installed 32x32 icon"
echo "install_and_run: all checks passed"
