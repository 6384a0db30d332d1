#!/usr/bin/env bash
# Start-up benchmark: from the start of the program's process to its main
# window shown (offscreen), on the sample data and on a generated catalogue
# of 50,000 resources, each set against loading the same settings and data
# sources through the settings load alone (velm_catalogue_tool load), in the
# same run. Each figure is the best of a few runs; the ratio is printed, and
# the script fails when the start with the large catalogue takes more than
# 1.5 times its load alone.
#   bench/startup.sh [resources] [runs]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="${VELM_BUILD_DIR:-$root/build}"
resources="${1:-50000}"
runs="${2:-3}"
cmake --build "$build" --target Velm velm_catalogue_tool >&2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen DISPLAY= WAYLAND_DISPLAY= LC_ALL=C LANG=C

now_ms() { date +%s%3N; }

# A profile and data folder of its own; the user settings of the case.
prepare() {
    local case=$1 settings=$2
    mkdir -p "$work/$case"/{profile,config,data/Velm,cache}
    cp "$settings" "$work/$case/data/Velm/velm_settings_user.bin"
    export VELM_PROFILE_DIR="$work/$case/profile" XDG_CONFIG_HOME="$work/$case/config"
    export XDG_DATA_HOME="$work/$case/data" XDG_CACHE_HOME="$work/$case/cache"
    # No backups into the timing: opt_autosave 0.
    printf '[LocalSettings]\nopt_autosave=0\n' >"$VELM_PROFILE_DIR/Velm.ini"
}

best_load() {
    local best=""
    for _ in $(seq "$runs"); do
        local ms
        ms=$("$build/bin/velm_catalogue_tool" load)
        if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
    done
    echo "$best"
}

best_start() {
    local best=""
    for _ in $(seq "$runs"); do
        local start shown
        start=$(now_ms)
        shown=$(VELM_STARTUP_TIMING=1 VELM_SNAPSHOT="$work/window.png" "$build/bin/Velm" 2>&1 >/dev/null |
            sed -n 's/^velm: main window shown at \([0-9]*\)$/\1/p')
        [ -n "$shown" ] || { echo "the program did not show its window" >&2; exit 1; }
        local ms=$((shown - start))
        if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
    done
    echo "$best"
}

report() {
    local case=$1 load=$2 start=$3
    awk -v c="$case" -v l="$load" -v s="$start" \
        'BEGIN { printf "%-22s load alone %6d ms   start to window %6d ms   ratio %.2f\n", c, l, s, (l > 0 ? s / l : 0) }'
}

prepare sample "$root/resources/velm_settings_user.bin"
sample_load=$(best_load)
sample_start=$(best_start)
report "sample data" "$sample_load" "$sample_start"

"$build/bin/velm_catalogue_tool" generate "$work" "$resources"
prepare generated "$work/velm_settings_user.bin"
big_load=$(best_load)
big_start=$(best_start)
report "$resources resources" "$big_load" "$big_start"

if [ "$big_start" -gt $((big_load * 3 / 2)) ]; then
    echo "start-up with $resources resources takes more than 1.5 times the settings load alone" >&2
    exit 1
fi
