#!/usr/bin/env bash
# Builds the RTF fuzz target with clang and libFuzzer and runs it for a bounded time.
# Arguments: compiler, source folder, build folder, seconds, sources...
# Exit 77 (skipped) when clang or libFuzzer is not there.
set -uo pipefail
cxx=$1 source=$2 build=$3 seconds=$4
shift 4
sources=("$@")

# shellcheck source=require_libfuzzer.sh
source "$(dirname "$0")/require_libfuzzer.sh"
require_libfuzzer "$cxx" "the RTF reader"

flags_file="$build/rtf_fuzz_flags.txt"
includes=$(sed -n 1p "$flags_file")
libraries=$(sed -n 2p "$flags_file")
binary="$build/rtf_fuzz"
# Rebuilt only when a source changed.
rebuild=0
[ -x "$binary" ] || rebuild=1
for s in "${sources[@]}" "$source/platform/rtfreader.h" "$source/platform/rtfwriter.h" "$source/platform/cp1252.h" "$flags_file"; do
    [ "$s" -nt "$binary" ] && rebuild=1
done
if [ $rebuild = 1 ]; then
    echo "Building $binary"
    # shellcheck disable=SC2086
    if ! "$cxx" -std=c++20 -O1 -g -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
        -I"$source" $includes "${sources[@]}" $libraries -o "$binary"; then
        echo "FAILED: the fuzz target does not build"
        exit 1
    fi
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
