#!/usr/bin/env bash
# Validates the metainfo and fails on any remark, pedantic ones included: a validation that
# merely passes still lets a software centre show less of the game.
#   validate_metainfo.sh APPSTREAMCLI METAINFO
set -uo pipefail
appstreamcli=$1 metainfo=$2

report=$("$appstreamcli" validate --no-net --pedantic --strict --explain "$metainfo" 2>&1)
status=$?
echo "$report"
[ $status = 0 ] || { echo "FAIL: appstreamcli rejects $metainfo" >&2; exit 1; }
if grep -q '^[EWIP]: ' <<<"$report"; then
    echo "FAIL: appstreamcli has remarks on $metainfo" >&2
    exit 1
fi
echo "validate_metainfo: no remarks"
