#!/usr/bin/env bash
# Runs the RTF fuzz target the build made: the fixtures and the inputs of earlier faults first, then
# new inputs for a bounded time.
# Arguments: fuzz target, source folder, build folder, seconds.
set -uo pipefail
binary=$1 source=$2 build=$3 seconds=$4
if [ ! -x "$binary" ]; then
    echo "FAILED: $binary is missing; build first"
    exit 1
fi

# Font look-ups keep caches in fontconfig for the whole run; they are not our leaks.
printf 'leak:libfontconfig.so\nleak:FcPattern\nleak:FcFontSet\n' >"$build/rtf_fuzz_lsan.supp"
export LSAN_OPTIONS="suppressions=$build/rtf_fuzz_lsan.supp:print_suppressions=0"

# New inputs go to a fresh folder each run, so the verdict does not depend on earlier runs;
# the fixtures and the inputs of faults found earlier (regressions/) are only read.
# Qt seeds its hashes per process, which would change the coverage and so the run from one time to the next.
export QT_HASH_SEED=0
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
# Every fixture and earlier fault must read, write and read back the same.
mapfile -t known < <(find "$source/tests/platform/fixtures" "$source/fuzz/regressions" -type f | sort)
if ! "$binary" -error_exitcode=1 -timeout=10 -rss_limit_mb=2048 "${known[@]}"; then
    echo "FAILED: a fixture or an earlier fault no longer reads back as it was read (see above)"
    exit 1
fi
# Then new inputs: the suite looks for crashes, hangs, leaks and sanitizer reports, with a fixed seed and
# run count. Round trips of new inputs are checked when exploring by hand: VEMO_FUZZ_SEED=0
# VEMO_FUZZ_ROUNDTRIP=1.
[ "${VEMO_FUZZ_ROUNDTRIP:-0}" = 1 ] || export VEMO_FUZZ_NO_ROUNDTRIP=1
"$binary" -seed="${VEMO_FUZZ_SEED:-1}" -runs=20000 -reload=0 -max_total_time="$seconds" -error_exitcode=1 -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$build/" "$corpus" "$source/tests/platform/fixtures" "$source/fuzz/regressions"
status=$?
if [ $status -ne 0 ]; then
    echo "FAILED: the fuzzer found an input that breaks the RTF reader or writer (see the crash file in $build)"
fi
exit $status
