#!/usr/bin/env bash
# Runs the fuzz target of the received files the build made: the inputs of earlier faults first,
# then new inputs for a bounded time.
# Arguments: fuzz target, source folder, build folder, seconds.
set -uo pipefail
binary=$1 source=$2 build=$3 seconds=$4
if [ ! -x "$binary" ]; then
    echo "FAILED: $binary is missing; build first"
    exit 1
fi

printf 'leak:libfontconfig.so\nleak:FcPattern\nleak:FcFontSet\n' >"$build/files_fuzz_lsan.supp"
export LSAN_OPTIONS="suppressions=$build/files_fuzz_lsan.supp:print_suppressions=0"
export QT_HASH_SEED=0
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
mapfile -t known < <(find "$source/fuzz/files_regressions" -type f | sort)
if ! "$binary" -error_exitcode=1 -timeout=10 -rss_limit_mb=2048 "${known[@]}"; then
    echo "FAILED: an input of an earlier fault breaks a reader again (see above)"
    exit 1
fi
"$binary" -seed="${VEMO_FUZZ_SEED:-1}" -runs=20000 -reload=0 -max_total_time="$seconds" -error_exitcode=1 -timeout=10 \
    -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/" "$corpus" \
    "$source/fuzz/files_regressions"
status=$?
if [ $status -ne 0 ]; then
    echo "FAILED: the fuzzer found an input that breaks a file reader (see the crash file in $build)"
fi
exit $status
