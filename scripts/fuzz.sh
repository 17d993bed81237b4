#!/usr/bin/env bash
# Builds the decoder fuzz target with clang and runs it.
# Usage: scripts/fuzz.sh [SECONDS]   (default 600)
# Corpus in fuzz-out/corpus, crash inputs in fuzz-out/artifacts, full log in fuzz-out/fuzz.log.
set -euo pipefail

seconds="${1:-600}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || (( seconds == 0 )); then
    echo "usage: $0 [SECONDS]" >&2
    exit 2
fi

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-fuzz"
out="$root/fuzz-out"
corpus="$out/corpus"
artifacts="$out/artifacts"
fuzzer="$build/tests/fuzz/fuzz_decode"

if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends clang libclang-rt-dev
fi

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
    -DVM_FUZZ=ON -DVM_BUILD_TESTS=OFF -DVM_BUILD_BENCH=OFF -DVM_WITH_QT=OFF
cmake --build "$build" --target fuzz_decode

mkdir -p "$corpus" "$artifacts"
"$fuzzer" -write_seeds="$corpus"

# -max_len leaves room for an uncompressed 16,400-byte record (pass count 0).
status=0
"$fuzzer" "$corpus" \
    -max_total_time="$seconds" \
    -max_len=20000 \
    -timeout=10 \
    -print_final_stats=1 \
    -artifact_prefix="$artifacts/" \
    >"$out/fuzz.log" 2>&1 || status=$?

echo "---- last progress line and final stats (full log: $out/fuzz.log)"
grep -E '^#[0-9]+' "$out/fuzz.log" | tail -n 1 || true
grep -E '^(stat::|Done )' "$out/fuzz.log" || true
echo "corpus files: $(find "$corpus" -type f | wc -l)"
if (( status != 0 )); then
    echo "fuzzer stopped with status $status; inputs kept in $artifacts:" >&2
    ls -l "$artifacts" >&2 || true
    grep -E 'ERROR|runtime error|fuzz_decode:' "$out/fuzz.log" | head -n 20 >&2 || true
fi
exit "$status"
