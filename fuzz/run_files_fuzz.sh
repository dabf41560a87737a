#!/usr/bin/env bash
# Builds the fuzz target of the received files with clang and libFuzzer, linked to the program's
# library, replays the inputs of faults found earlier and runs it for a bounded time.
# Arguments: compiler, source folder, build folder, seconds, library, sources to instrument...
# Exit 77 (skipped) when clang or libFuzzer is not there.
set -uo pipefail
cxx=$1 source=$2 build=$3 seconds=$4 library=$5
shift 5
sources=("$@")

# shellcheck source=require_libfuzzer.sh
source "$(dirname "$0")/require_libfuzzer.sh"
require_libfuzzer "$cxx" "the file readers"

flags_file="$build/files_fuzz_flags.txt"
includes=$(sed -n 1p "$flags_file")
libraries=$(sed -n 2p "$flags_file")
binary="$build/files_fuzz"
rebuild=0
[ -x "$binary" ] || rebuild=1
for s in "${sources[@]}" "$library" "$flags_file"; do
    [ "$s" -nt "$binary" ] && rebuild=1
done
if [ $rebuild = 1 ]; then
    echo "Building $binary"
    # The readers are instrumented; the rest of the program comes from its library.
    # shellcheck disable=SC2086
    if ! "$cxx" -std=c++20 -O1 -g -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
        -I"$source" $includes "${sources[@]}" "$library" $libraries -o "$binary"; then
        echo "FAILED: the fuzz target does not build"
        exit 1
    fi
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
