#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds one libFuzzer target with clang (AddressSanitizer and UndefinedBehaviorSanitizer) and runs it.
# Usage: scripts/fuzz.sh [TARGET] [SECONDS]   (default fuzz_decode, 600 seconds)
#        scripts/fuzz.sh --list               lists the targets
# The run starts from the seeds in tests/fixtures/fuzz/TARGET and keeps what it finds outside the tree:
# the growing corpus in fuzz-out/TARGET/corpus, crash inputs in fuzz-out/TARGET/artifacts and the full
# log in fuzz-out/TARGET/fuzz.log. Replay a crash with: build-fuzz/tests/fuzz/TARGET CRASH-FILE
set -euo pipefail

# Target, what it reads, and whether it needs Qt.
targets=(
    "fuzz_decode|the codec and the image (.tw) and note (.note) files|no"
    "fuzz_link|the link machines playing against a fuzzed radio (clone read and write, embedded, connection test)|no"
    "fuzz_csv|the CSV channel import|no"
    "fuzz_config_text|the YAML configuration import|no"
    "fuzz_paste|the clipboard paste: tab-separated text and the raw channel clip|no"
    "fuzz_settings|the stored settings (an INI file through QSettings)|yes"
)

usage() {
    echo "usage: $0 [TARGET] [SECONDS]   or   $0 --list" >&2
    exit 2
}

target="fuzz_decode"
seconds="600"
if [ "${1:-}" = "--list" ]; then
    for entry in "${targets[@]}"; do
        IFS='|' read -r name what _ <<<"$entry"
        printf '%-18s %s\n' "$name" "$what"
    done
    exit 0
fi
if [ $# -ge 1 ] && ! [[ "$1" =~ ^[0-9]+$ ]]; then
    target="$1"
    shift
fi
if [ $# -ge 1 ]; then
    seconds="$1"
    shift
fi
if [ $# -ne 0 ] || ! [[ "$seconds" =~ ^[0-9]+$ ]] || (( seconds == 0 )); then
    usage
fi
needs_qt=""
for entry in "${targets[@]}"; do
    IFS='|' read -r name _ qt <<<"$entry"
    if [ "$name" = "$target" ]; then
        needs_qt="$qt"
    fi
done
if [ -z "$needs_qt" ]; then
    echo "unknown target '$target'; $0 --list shows the targets" >&2
    exit 2
fi

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ "$needs_qt" = "yes" ]; then
    build="$root/build-fuzz-qt"
    with_qt=ON
else
    build="$root/build-fuzz"
    with_qt=OFF
fi
out="$root/fuzz-out/$target"
corpus="$out/corpus"
artifacts="$out/artifacts"
seeds="$root/tests/fixtures/fuzz/$target"
fuzzer="$build/tests/fuzz/$target"

if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends clang libclang-rt-dev
fi

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
    -DVM_FUZZ=ON -DVM_BUILD_TESTS=OFF -DVM_BUILD_BENCH=OFF -DVM_WITH_QT="$with_qt"
cmake --build "$build" --target "$target"

mkdir -p "$corpus" "$artifacts"

# Inputs are kept small except where a real input is large: an uncompressed 16,400-byte record
# (pass count 0) for the decoder, a configuration text with a few sections for the text import.
# The link target plays a whole transfer from one input, so long inputs are tried from the start.
options=(-timeout=10)
case "$target" in
    fuzz_decode) options+=(-max_len=20000) ;;
    fuzz_link) options+=(-len_control=0) ;;
    fuzz_config_text) options+=(-max_len=8192) ;;
esac

# New inputs go to the first folder only, so the seeds in the tree stay as they are.
status=0
"$fuzzer" "$corpus" "$seeds" \
    -max_total_time="$seconds" \
    "${options[@]}" \
    -print_final_stats=1 \
    -artifact_prefix="$artifacts/" \
    >"$out/fuzz.log" 2>&1 || status=$?

echo "---- $target: last progress line and final stats (full log: $out/fuzz.log)"
grep -E '^#[0-9]+' "$out/fuzz.log" | tail -n 1 || true
grep -E '^(stat::|Done )' "$out/fuzz.log" || true
echo "corpus files: $(find "$corpus" -type f | wc -l) (seeds: $(find "$seeds" -type f | wc -l))"
if (( status != 0 )); then
    echo "fuzzer stopped with status $status; inputs kept in $artifacts:" >&2
    ls -l "$artifacts" >&2 || true
    grep -E "ERROR|runtime error|$target:" "$out/fuzz.log" | head -n 20 >&2 || true
fi
exit "$status"
