#!/usr/bin/env bash
# Renders the manual page as man-db does for a reader and as lintian checks it: groff must have
# nothing to say about it, and the rendered page must show its sections.
#   manual_page.sh MAN PAGE
set -euo pipefail
man=$1 page=$2
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    "$man" --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) ||
    fail "man could not render $page: $warnings"
[ -z "$warnings" ] || fail "groff warns about $page: $warnings"

text=$(LC_ALL=C.UTF-8 MANWIDTH=80 "$man" -l "$page" 2>&1) || fail "man -l $page failed: $text"
echo "$text"
for section in NAME SYNOPSIS DESCRIPTION KEYS FILES "EXIT STATUS"; do
    grep -qx "$section" <<<"$text" || fail "the rendered page has no section $section"
done
grep -q '^ *tarnvel - Vorns of Tarnvel' <<<"$text" || fail "the NAME line is not the game's"
echo "manual_page: all checks passed"
