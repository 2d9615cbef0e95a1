#!/bin/bash
# Hostile and huge inputs through zemtool, each within a time and a memory limit: every
# one must end with a clear message or a correct table, never hang, crash or swell.
# Usage: hostile_inputs.sh ZEMTOOL [CASE]
set -u
tool=$(realpath "$1")
only=${2:-}
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
cd "$work" || exit 2

# The limits: seconds and megabytes. zemtool is told the memory it may plan with, so its
# size check sees the same limit the run is held to.
seconds=60
megabytes=2048
export ZEM_MEMORY_LIMIT_MB=$megabytes
# A sanitizer build reserves far more address space than any limit, so it is held by its
# own resident-memory watchdog; a plain build by the address-space limit.
if ldd "$tool" | grep -q libasan; then
    limited=()
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}hard_rss_limit_mb=$megabytes"
else
    limited=(prlimit --as=$((megabytes * 1024 * 1024)))
fi

failures=0
passes=0
run() { # run NAME EXPECTED-EXIT ARGS...: the tool's stdout in NAME.out, stderr in NAME.err
    local name=$1 expected=$2
    shift 2
    local start=$SECONDS code
    timeout -k 5 "$seconds" "${limited[@]}" "$tool" "$@" >"$name.out" 2>"$name.err"
    code=$?
    if [ $code -ne "$expected" ]; then
        echo "FAIL $name: exit $code, expected $expected ($((SECONDS - start)) s)"
        sed 's/^/    /' "$name.err" | head -20
        failures=$((failures + 1))
        return 1
    fi
    echo "ok   $name ($((SECONDS - start)) s)"
}
expect() { # expect NAME FILE TEXT: FILE holds TEXT
    if ! grep -qF -- "$3" "$2"; then
        echo "FAIL $1: $2 lacks: $3"
        sed 's/^/    /' "$2" | head -10
        failures=$((failures + 1))
        return 1
    fi
}
wanted() { [ -z "$only" ] || [ "$only" = "$1" ]; }
pass() { passes=$((passes + 1)); }

# Line ends of one kind only, carriage returns: once quadratic in the rows.
if wanted cr_only; then
    python3 -c "import sys; sys.stdout.write('a;b;c\r' + 'x;yy;zzz\r' * 1600000)" > cr.csv
    run cr_only 0 import cr.csv cr.zem && expect cr_only cr_only.out "records: 1600000" && pass
fi

# A first line far longer than the part the row estimate once looked at.
if wanted long_first_line; then
    python3 -c "import sys; sys.stdout.write('h' * 100000 + '\n' + 'v\n' * 500000)" > long.csv
    run long_first_line 0 import long.csv long.zem && expect long_first_line long_first_line.out "records: 500000" && pass
fi

# A megabyte of delimiters: a million columns in one line. Each costs its definition only
# (under 1 KB; a sanitizer build takes about twice the time and memory of a plain one).
if wanted delimiters; then
    python3 -c "import sys; sys.stdout.write(';' * 1000000)" > semi.csv
    run delimiters_asked 1 import semi.csv semi.zem --no-headers &&
        expect delimiters_asked delimiters_asked.err "This file makes a table of 1 × 1,000,001 cells" && pass
    seconds=180 run delimiters 0 import semi.csv semi.zem --no-headers --force &&
        expect delimiters delimiters.out "columns: 1000001" && pass
fi

# One wide line, then many short ones: a small file whose table is huge.
if wanted ragged; then
    python3 -c "import sys; sys.stdout.write(';' * 20000 + '\n' + 'x\n' * 20000)" > ragged.csv
    run ragged 1 import ragged.csv ragged.zem &&
        expect ragged ragged.err "This file makes a table of 20,001 × 20,001 cells, about 3.4 GB." &&
        [ ! -e ragged.zem ] && pass
    # However much memory there is, a table of mostly missing cells is not built unasked.
    ZEM_MEMORY_LIMIT_MB= run ragged_any_memory 1 import ragged.csv ragged.zem &&
        expect ragged_any_memory ragged_any_memory.err "Most of its cells are missing from the file's short lines" &&
        [ ! -e ragged.zem ] && pass
fi

# A named pipe: read once, as it comes.
if wanted pipe; then
    mkfifo table.fifo csv.fifo
    printf x > table.fifo &
    run pipe_info 1 info table.fifo && expect pipe_info pipe_info.err "not a table file" && pass
    printf 'a;b\n1;2\n' > csv.fifo &
    run pipe_import 0 import csv.fifo pipe.zem && expect pipe_import pipe_import.out "records: 1" && pass
fi

# UTF-16 that breaks its own rules: told with the place, not silently changed.
if wanted utf16; then
    printf '\xff\xfea\x00\x00\xd8;\x00b\x00' > lone.csv
    run lone_surrogate 0 import lone.csv lone.zem && expect lone_surrogate lone_surrogate.err "Invalid UTF-16 at byte 4" && pass
    printf '\xff\xfeA' > odd.csv
    run odd_byte 1 import odd.csv odd.zem && expect odd_byte odd_byte.err "Invalid UTF-16 at byte 2" && pass
fi

# A space between fields: a record that starts with an empty field keeps it.
if wanted space; then
    printf 'x y z\n b c\n' > space.csv
    run space_import 0 import space.csv space.zem --delimiter ' ' &&
        run space_export 0 export space.zem space.out.csv &&
        [ "$(tail -c +4 space.out.csv)" = "$(printf 'x;y;z\r\n;b;c\r')" ] && pass ||
        { echo "FAIL space: $(od -c space.out.csv | head -3)"; failures=$((failures + 1)); }
fi

echo "$passes passed, $failures failed"
[ $failures -eq 0 ]
