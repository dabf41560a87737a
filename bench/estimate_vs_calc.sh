#!/bin/sh
# The estimate of 10,000 lines written as a PDF by the program (billreport_bench) beside a
# headless LibreOffice Calc converting the same table from CSV to PDF, run after run in one
# session; prints each run's processor seconds (user + system, children included) and the ratio,
# then the medians. Two bills: articles with short generated descriptions, and the articles of a
# regional-shaped list, whose descriptions run to thousands of characters. The table is the one
# the benchmark prints, written by the benchmark itself. Goal: a ratio of 0.2 at most.
#   bench/estimate_vs_calc.sh [build folder] [runs]
# Needs soffice (Debian: libreoffice-calc-nogui). Not part of the tests.
set -eu
build=${1:-build}
runs=${2:-5}
shift $#
bench="$build/bench/billreport_bench"
[ -x "$bench" ] || { echo "no $bench: build the benchmarks first" >&2; exit 1; }
command -v soffice >/dev/null || { echo "soffice not found (apt-get install libreoffice-calc-nogui)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 TZ=Europe/Rome

# A profile of its own, warmed once, so the first conversion does not pay for creating it.
profile="file://$work/profile"
calc="soffice -env:UserInstallation=$profile --headless --convert-to pdf --outdir $work/out"

cpu() { # processor seconds of a command and its children
    /usr/bin/time -f '%U %S' -o "$work/time" "$@" >/dev/null 2>&1
    awk '{ printf "%.3f", $1 + $2 }' "$work/time"
}
median() { sort -n | awk '{ v[NR] = $1 } END { printf "%.3f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# compare <name> <benchmark filter> <table options>
compare() {
    "$bench" --estimate-csv="$work/$1.csv" $3
    $calc "$work/$1.csv" >/dev/null 2>&1
    : >"$work/ratios"
    i=1
    while [ "$i" -le "$runs" ]; do
        ours=$(cpu "$bench" --benchmark_filter="$2")
        theirs=$(cpu $calc "$work/$1.csv")
        ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.3f", a / b }')
        echo "$1 run $i: estimate $ours s, Calc $theirs s, ratio $ratio"
        echo "$ours $theirs $ratio" >>"$work/ratios"
        i=$((i + 1))
    done
    echo "$1 median: estimate $(cut -d' ' -f1 "$work/ratios" | median) s," \
        "Calc $(cut -d' ' -f2 "$work/ratios" | median) s, ratio $(cut -d' ' -f3 "$work/ratios" | median) (goal <= 0.2)"
}

compare generated 'BM_BillReportPdf/' ''
compare regional 'BM_BillReportPdfRegional/' --regional
