#!/bin/sh
# The quality table of improved tours: for each instance the tour from node 1 through every
# node without and with --improve, the optimum where it is known, the excess of the improved
# tour over it, and the improved run's own time.
#
#   bench/engine/improve-quality.sh [TROVIK [TSPLIB_FOLDER]]
#
# TROVIK defaults to build/dev/tools/trovik/trovik. The instances are the .tsp files of
# TSPLIB_FOLDER, by default graphio/testdata (published optima below, from 14 to 1,002 nodes;
# the last line gives the mean excess of those of 400 nodes or more), and instances made here
# whose optimum is known by construction: points on a circle (the polygon is the shortest
# tour), even grids (every leg is at least the spacing), both numbered in a shuffled order;
# and uniform random points, whose optimum is not known. The time is the processor's, user and
# system, of the whole improved run.
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
trovik=${1:-$root/build/dev/tools/trovik/trovik}
tsplib=${2:-$root/graphio/testdata}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Published optima of the TSPLIB instances that may be given.
optimum_of() {
    case $1 in
        burma14) echo 3323 ;;
        ulysses16) echo 6859 ;;
        att48) echo 10628 ;;
        eil51) echo 426 ;;
        berlin52) echo 7542 ;;
        eil76) echo 538 ;;
        rd400) echo 15281 ;;
        fl417) echo 11861 ;;
        pr439) echo 107217 ;;
        att532) echo 27686 ;;
        u574) echo 36905 ;;
        rat575) echo 6773 ;;
        gr666) echo 294358 ;;
        u724) echo 41910 ;;
        dsj1000) echo 18660188 ;;
        pr1002) echo 259045 ;;
        *) echo - ;;
    esac
}

# make_instance KIND N SEED NAME OPTFILE: writes NAME.tsp and its optimum (or -) to OPTFILE.
make_instance() {
    awk -v kind="$1" -v n="$2" -v seed="$3" -v name="$4" -v opt="$5" 'BEGIN {
        state = seed  # Park-Miller: the same numbers in every awk
        pi = atan2(0, -1)
        if (kind == "circle") {
            for (i = 0; i < n; i++) {
                x[i] = 100000 * cos(2 * pi * i / n); y[i] = 100000 * sin(2 * pi * i / n)
            }
            chord = 200000 * sin(pi / n)
            printf "%d\n", n * int(chord + 0.5) > opt
        } else if (kind == "grid") {
            split(n, side, "x"); n = side[1] * side[2]
            for (i = 0; i < n; i++) { x[i] = 100 * (i % side[1]); y[i] = 100 * int(i / side[1]) }
            printf "%d\n", 100 * n > opt
        } else {
            for (i = 0; i < n; i++) { x[i] = int(uniform() * 10000); y[i] = int(uniform() * 10000) }
            print "-" > opt
        }
        for (i = n - 1; i > 0; i--) {
            j = int(uniform() * (i + 1)); t = x[i]; x[i] = x[j]; x[j] = t; t = y[i]; y[i] = y[j]; y[j] = t
        }
        printf "NAME: %s\nTYPE: TSP\nDIMENSION: %d\nEDGE_WEIGHT_TYPE: EUC_2D\n", name, n
        print "NODE_COORD_SECTION"
        for (i = 0; i < n; i++) printf "%d %.6f %.6f\n", i + 1, x[i], y[i]
        print "EOF"
    }
    function uniform() { state = (16807 * state) % 2147483647; return state / 2147483647 }' \
        > "$work/$4.tsp"
}

make_instance circle 100 1 circle100 "$work/circle100.opt"
make_instance circle 300 2 circle300 "$work/circle300.opt"
make_instance grid 8x8 3 grid8x8 "$work/grid8x8.opt"
make_instance grid 10x15 4 grid10x15 "$work/grid10x15.opt"
make_instance grid 15x20 5 grid15x20 "$work/grid15x20.opt"
make_instance random 17 9 random17 "$work/random17.opt"
make_instance random 100 6 random100 "$work/random100.opt"
make_instance random 200 7 random200 "$work/random200.opt"
make_instance random 300 8 random300 "$work/random300.opt"

json_number() {
    sed -n "s/.*\"$1\":\([0-9.e+-]*\).*/\1/p"
}

printf '%-12s %6s %12s %12s %10s %8s %8s %8s\n' instance nodes heuristic improved optimum excess \
    seconds cpu
for file in "$tsplib"/*.tsp "$work"/*.tsp; do
    name=$(basename "$file" .tsp)
    if [ -f "$work/$name.opt" ]; then
        optimum=$(cat "$work/$name.opt")
    else
        optimum=$(optimum_of "$name")
    fi
    nodes=$(sed -n 's/^DIMENSION *: *\([0-9]*\).*/\1/p' "$file")
    plain=$("$trovik" tour "$file" 1 --json | json_number weight)
    # The tool's own seconds are wall time; the processor time of the whole run (reading the
    # file included, user and system) shows the cost on a busy machine.
    improved_json=$(/usr/bin/time -f '%U %S' -o "$work/cpu" "$trovik" tour "$file" 1 --json \
        --improve)
    cpu=$(awk '{ printf "%.2f\n", $1 + $2 }' "$work/cpu")
    improved=$(echo "$improved_json" | json_number weight)
    seconds=$(echo "$improved_json" | json_number seconds)
    excess=$(awk -v a="$improved" -v o="$optimum" \
        'BEGIN { if (o == "-") print "-"; else printf "%.2f%%\n", 100 * (a - o) / o }')
    printf '%-12s %6s %12s %12s %10s %8s %8.3f %8s\n' "$name" "$nodes" "$plain" "$improved" \
        "$optimum" "$excess" "$seconds" "$cpu"
    if [ "$optimum" != - ] && [ "$nodes" -ge 400 ]; then
        echo "$improved $optimum" >> "$work/large"
    fi
done
if [ -f "$work/large" ]; then
    awk '{ sum += 100 * ($1 - $2) / $2; n++ }
        END { printf "mean excess of the %d instances of 400 nodes or more: %.2f%%\n", n, sum / n }' \
        "$work/large"
fi
