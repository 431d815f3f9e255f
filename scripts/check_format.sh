#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from what clang-format makes of it
# (.clang-format at the root). With --fix, formats the files in place.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
mapfile -t files < <(git ls-files -- '*.h' '*.cpp')
if [ "${1:-}" = "--fix" ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" clang-format -i
  exit 0
fi
out="$(printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" clang-format --dry-run --Werror 2>&1 || true)"
if [ -n "$out" ]; then
  printf '%s\n' "$out" | grep -E '^[^ ].*(error|warning):' | cut -d: -f1 | sort -u | head -n 40 >&2
  echo "These files differ from .clang-format; scripts/check_format.sh --fix formats them." >&2
  exit 1
fi
echo "Format check: $(( ${#files[@]} )) files as .clang-format makes them."
