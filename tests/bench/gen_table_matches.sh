#!/bin/sh
# The C++ generator makes the script's tables byte for byte, for two seeds and every form.
set -eu
gen="$1"
script="$2"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for seed in 645 123456789012; do
    "$gen" --rows 3000 --seed "$seed" --out "$dir/c"
    python3 "$script" --rows 3000 --seed "$seed" --out "$dir/p"
    for form in zem csv json; do
        cmp "$dir/c.$form" "$dir/p.$form"
    done
done
