#!/bin/sh
# The estimate of 10,000 lines written as a PDF by the program (billreport_bench) beside a
# headless LibreOffice Calc converting the same table from CSV to PDF, run after run in one
# session; prints each run's processor seconds (user + system, children included) and the ratio,
# then the medians. Goal: a ratio of 0.2 at most.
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

# The lines the benchmark prints: ten measures of each article, its two-piece description, the
# measure's comment, quantity, unit price and amount.
awk 'BEGIN {
    print "N.,Articolo,Descrizione,Commento,U.M.,Quantita,Prezzo,Importo";
    for (i = 0; i < 10000; i++) {
        a = int(i / 10) + 1; q = 1 + i % 5; p = 1 + int(i / 10) % 7;
        printf "%d,%d,\"Lavorazione numero %d con descrizione di media lunghezza su due righe\",\"Misura %d del piano terra\",m2,%d,%.2f,%.2f\n", i + 1, a, a, i, q, p, q * p;
    }
}' >"$work/estimate.csv"

# A profile of its own, warmed once, so the first conversion does not pay for creating it.
profile="file://$work/profile"
set -- soffice -env:UserInstallation="$profile" --headless --convert-to pdf --outdir "$work/out" "$work/estimate.csv"
"$@" >/dev/null 2>&1

cpu() { # processor seconds of a command and its children
    /usr/bin/time -f '%U %S' -o "$work/time" "$@" >/dev/null 2>&1
    awk '{ printf "%.3f", $1 + $2 }' "$work/time"
}

: >"$work/ratios"
i=1
while [ "$i" -le "$runs" ]; do
    ours=$(cpu "$bench" --benchmark_filter=BM_BillReportPdf)
    theirs=$(cpu "$@")
    ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.3f", a / b }')
    echo "run $i: estimate $ours s, Calc $theirs s, ratio $ratio"
    echo "$ours $theirs $ratio" >>"$work/ratios"
    i=$((i + 1))
done
median() { sort -n | awk '{ v[NR] = $1 } END { printf "%.3f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "median: estimate $(cut -d' ' -f1 "$work/ratios" | median) s, Calc $(cut -d' ' -f2 "$work/ratios" | median) s," \
    "ratio $(cut -d' ' -f3 "$work/ratios" | median) (goal <= 0.2)"
