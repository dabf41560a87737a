# Sourced by the fuzz runners: exits 77 (skipped) unless compiler $1 is there and links libFuzzer.
# $2 names what would be fuzzed, for the message.
require_libfuzzer() {
    local cxx=$1 what=$2
    if [ -z "$cxx" ] || ! command -v "$cxx" >/dev/null 2>&1; then
        echo "SKIPPED: clang++ not found; install clang and libclang-rt-14-dev to fuzz $what"
        exit 77
    fi
    local probe
    probe=$(mktemp -d)
    printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$probe/p.cpp"
    if ! "$cxx" -fsanitize=fuzzer,address "$probe/p.cpp" -o "$probe/p" >"$probe/log" 2>&1; then
        echo "SKIPPED: $cxx cannot link libFuzzer (install libclang-rt-14-dev):"
        cat "$probe/log"
        rm -rf "$probe"
        exit 77
    fi
    rm -rf "$probe"
}
