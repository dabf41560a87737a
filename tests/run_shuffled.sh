#!/bin/bash
# Runs every test program once more as one process with its tests in a shuffled order, so a test
# that relies on what another left behind fails here even when it passes alone.
#   tests/run_shuffled.sh BUILD_FOLDER
# VEMO_TEST_SEED=N replays the order of a failed run (its seed is printed with the failure);
# VEMO_SHUFFLE_JOBS=N runs that many programs at once (default 1).
set -u
build=${1:?build folder}
jobs=${VEMO_SHUFFLE_JOBS:-1}
seed_option=
[ -n "${VEMO_TEST_SEED:-}" ] && seed_option="--gtest_random_seed=$VEMO_TEST_SEED"

# The environment ctest gives every test (tests/CMakeLists.txt).
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 TZ=Europe/Rome QT_LOGGING_RULES='qt.qpa.*=false' \
       XDG_RUNTIME_DIR=/tmp/vemo-test-runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# The program's own tests run on a small laptop's screen, as under ctest.
small_screen="offscreen:configfile=$(cd "$(dirname "$0")" && pwd)/app/smallscreen.json"

run_one() {
    program=$1
    name=$(basename "$program")
    platform=$QT_QPA_PLATFORM
    [ "$name" = test_app ] && platform=$small_screen
    if QT_QPA_PLATFORM=$platform "$program" --gtest_shuffle $seed_option >"$logs/$name.log" 2>&1; then
        echo "shuffled: $name passed ($(grep -o 'seed of [0-9]*' "$logs/$name.log" | head -n 1))"
    else
        cat "$logs/$name.log"
        seed=$(sed -n 's/.*seed of \([0-9]*\).*/\1/p' "$logs/$name.log" | head -n 1)
        echo "shuffled: $name FAILED; replay with VEMO_TEST_SEED=$seed $0 $build"
        touch "$logs/failed"
    fi
}

if [ "$jobs" -le 1 ]; then
    for program in "$build"/tests/test_*; do
        [ -x "$program" ] && [ -f "$program" ] && run_one "$program"
    done
else
    for program in "$build"/tests/test_*; do
        [ -x "$program" ] && [ -f "$program" ] || continue
        run_one "$program" &
        while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
    done
    wait
fi
[ ! -e "$logs/failed" ]
