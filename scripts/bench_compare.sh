#!/usr/bin/env bash
# Runs two builds of bench_frame in turns (A B A B ...) on this machine and
# prints, per benchmark, the median over the rounds of each phase's median
# together with the ratio B / A, and the load average seen at each run.
#
#   scripts/bench_compare.sh [--rounds N] [--filter REGEX] [--no-threaded] BASELINE_BENCH [NEW_BENCH]
#
# BASELINE_BENCH is another build's bench_frame (for instance one built from
# an older commit in its own worktree); NEW_BENCH defaults to this
# checkout's build/bench/bench_frame. Three rounds at least: the cores are
# shared and a single run says little. The phases are compared with
# LP_NUM_THREADS=0: with its own threads the driver makes the main thread's
# times bimodal, and a build compared with itself strays by a fifth. Each
# round then runs both again with the driver's threads, for the frame's wall
# time alone, shown apart (--no-threaded leaves it out).
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'
}

rounds=3
filter=.
threaded=1
while [[ $# -gt 0 ]]; do
    case "$1" in
    --help | -h) usage; exit 0 ;;
    --no-threaded) threaded=0; shift ;;
    --rounds | --filter)
        if [[ $# -lt 2 ]]; then
            echo "bench_compare.sh: $1 needs a value" >&2
            usage >&2
            exit 2
        fi
        case "$1" in
        --rounds) rounds="$2" ;;
        --filter) filter="$2" ;;
        esac
        shift 2
        ;;
    -*) echo "bench_compare.sh: unknown option $1" >&2; usage >&2; exit 2 ;;
    *) break ;;
    esac
done
if [[ $# -lt 1 || $# -gt 2 ]]; then
    usage >&2
    exit 2
fi
baseline="$1"
new="${2:-build/bench/bench_frame}"
for program in "$baseline" "$new"; do
    if [[ ! -x "$program" ]]; then
        echo "bench_compare.sh: $program is not an executable benchmark" >&2
        exit 1
    fi
done
if ! [[ "$rounds" =~ ^[1-9][0-9]*$ ]]; then
    echo "bench_compare.sh: --rounds wants a positive whole number, not '$rounds'" >&2
    exit 2
fi

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

# run SIDE PROGRAM THREADS: one run of PROGRAM into runs_SIDE (threads: the
# LP_NUM_THREADS value, or "driver" for the driver's own choice).
run() {
    local side="$1" program="$2" threads="$3" load
    load=$(cut -d' ' -f1 /proc/loadavg)
    echo "round $round/$rounds: $side ($program), LP_NUM_THREADS=$threads, load $load" >&2
    echo "$load" >>"$results/load_$side"
    # The benchmark's own messages are kept, and shown only when the run
    # fails or yields no rows, so a normal run's output stays a table.
    local status=0
    if [[ "$threads" == driver ]]; then
        env -u LP_NUM_THREADS "$program" --benchmark_filter="$filter" --benchmark_format=csv \
            >"$results/out" 2>"$results/err" || status=$?
    else
        LP_NUM_THREADS="$threads" "$program" --benchmark_filter="$filter" --benchmark_format=csv \
            >"$results/out" 2>"$results/err" || status=$?
    fi
    if [[ $status -ne 0 ]]; then
        echo "bench_compare.sh: $program failed; its messages:" >&2
        cat "$results/err" >&2
        exit 1
    fi
    if ! grep -q '^"BM_' "$results/out"; then
        echo "bench_compare.sh: $program printed no BM_ rows for --filter '$filter'; its messages:" >&2
        cat "$results/err" >&2
        exit 1
    fi
    grep -m1 '^name,' "$results/out" >"$results/header_${side:0:1}"
    grep '^"BM_' "$results/out" >>"$results/runs_$side"
}

for round in $(seq 1 "$rounds"); do
    run A "$baseline" 0
    run B "$new" 0
    if [[ $threaded -eq 1 ]]; then
        run At "$baseline" driver
        run Bt "$new" driver
    fi
done

# The header names the counter columns, by name, so the two builds may
# print them in different orders; each side is read with its own header.

awk -F, -v headerA="$(cat "$results/header_A")" -v headerB="$(cat "$results/header_B")" '
function median(list, n,    i, j, t, a) {
    split(list, a, " ")
    for (i = 1; i <= n; ++i)
        for (j = i + 1; j <= n; ++j)
            if (a[j] + 0 < a[i] + 0) { t = a[i]; a[i] = a[j]; a[j] = t }
    if (n % 2 == 1)
        return a[(n + 1) / 2]
    return (a[n / 2] + a[n / 2 + 1]) / 2
}
function readHeader(header, side,    n, i, names) {
    n = split(header, names, ",")
    for (i = 1; i <= n; ++i) {
        gsub(/"/, "", names[i])
        column[side, names[i]] = i
    }
}
BEGIN {
    readHeader(headerA, "A")
    readHeader(headerB, "B")
    shown = "frame_cpu_med_us frame_wall_med_us sim_med_us recolour_med_us probes_med_us submit_med_us finish_med_us"
    shownCount = split(shown, shownNames, " ")
}
{
    side = FILENAME ~ /runs_At$/ ? "At" : FILENAME ~ /runs_Bt$/ ? "Bt" : FILENAME ~ /runs_A$/ ? "A" : "B"
    headerSide = substr(side, 1, 1)
    name = $1
    gsub(/"|\/iterations:1/, "", name)
    if (!(name in seen)) { seen[name] = 1; order[++benchmarks] = name }
    count[side, name]++
    for (i = 1; i <= shownCount; ++i) {
        c = column[headerSide, shownNames[i]]
        if (c)
            values[side, name, shownNames[i]] = values[side, name, shownNames[i]] " " $c
    }
}
END {
    for (b = 1; b <= benchmarks; ++b) {
        name = order[b]
        printf "%s (medians of %d runs each, microseconds per frame, LP_NUM_THREADS=0)\n", name, count["A", name]
        printf "  %-18s %12s %12s %8s\n", "phase", "A baseline", "B new", "B / A"
        for (i = 1; i <= shownCount; ++i) {
            phase = shownNames[i]
            a = median(values["A", name, phase], count["A", name])
            v = median(values["B", name, phase], count["B", name])
            label = phase
            sub(/_med_us$/, "", label)
            printf "  %-18s %12.1f %12.1f %8.3f\n", label, a, v, (a > 0 ? v / a : 0)
            med["A", name, phase] = a
            med["B", name, phase] = v
        }
        if (count["At", name] > 0) {
            phase = "frame_wall_med_us"
            a = median(values["At", name, phase], count["At", name])
            v = median(values["Bt", name, phase], count["Bt", name])
            printf "  %-18s %12.1f %12.1f %8.3f\n", "wall, own threads", a, v, (a > 0 ? v / a : 0)
        }
    }
    # What the placed rings add, on each side: the whole frame and the submission.
    # Passing them by, and standing with all of them in view.
    split("BM_GameFrame BM_GameFrameStanding", bases, " ")
    split("BM_GameFrameWithPlacedRings BM_GameFrameWithPlacedRingsInView", ringRuns, " ")
    for (k = 1; k <= 2; ++k) {
        base = bases[k]
        rings = ringRuns[k]
        if (!(base in seen) || !(rings in seen))
            continue
        printf "%s / %s\n  %-18s %12s %12s\n", rings, base, "phase", "A baseline", "B new"
        split("frame_cpu_med_us submit_med_us", pair, " ")
        for (i = 1; i <= 2; ++i) {
            label = pair[i]
            sub(/_med_us$/, "", label)
            ra = med["A", base, pair[i]] > 0 ? med["A", rings, pair[i]] / med["A", base, pair[i]] : 0
            rb = med["B", base, pair[i]] > 0 ? med["B", rings, pair[i]] / med["B", base, pair[i]] : 0
            printf "  %-18s %12.3f %12.3f\n", label, ra, rb
        }
    }
}' "$results/runs_A" "$results/runs_B" $([[ $threaded -eq 1 ]] && echo "$results/runs_At $results/runs_Bt")

echo "load average (1 min) at each run: A $(tr '\n' ' ' <"$results/load_A")| B $(tr '\n' ' ' <"$results/load_B")"
if [[ $threaded -eq 1 ]]; then
    echo "  with the driver's threads: A $(tr '\n' ' ' <"$results/load_At")| B $(tr '\n' ' ' <"$results/load_Bt")"
fi
