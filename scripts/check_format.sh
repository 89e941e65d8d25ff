#!/usr/bin/env bash
# Fails when any tracked C++ source differs from what clang-format makes of it with the root
# .clang-format; prints each file and line that would change. Fix with clang-format -i on those files.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
  echo "check_format: clang-format is not installed; scripts/setup.sh installs it" >&2
  exit 2
fi
if git ls-files -z '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run --Werror; then
  echo "check_format: every tracked .cpp and .h file is formatted"
else
  echo "check_format: the files above are not formatted; run clang-format -i on them" >&2
  exit 1
fi
