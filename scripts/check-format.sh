#!/usr/bin/env bash
# Lists every C++ source and header of the checkout that clang-format, with the repository's
# .clang-format, would change, and fails when there is one. Paths given narrow the check to them.
# CLANG_FORMAT names another binary; the tree is kept in the form of clang-format 14.
set -euo pipefail
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format}
if ! command -v "$format" >/dev/null; then
  echo "check-format: $format not found (scripts/deps.sh installs it)" >&2
  exit 2
fi

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- "${@:-.}" | grep -E '\.(cpp|h)$' || true)
else
  mapfile -t files < <(find "${@:-.}" -path ./build -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print |
    sed 's|^\./||' | sort)
fi
if [ ${#files[@]} -eq 0 ]; then
  echo "check-format: no C++ files under ${*:-.}" >&2
  exit 2
fi

formatted=$(mktemp)
trap 'rm -f "$formatted"' EXIT
differing=()
for f in "${files[@]}"; do
  if ! "$format" --style=file "$f" >"$formatted"; then
    echo "check-format: $format failed on $f" >&2
    exit 2
  fi
  cmp -s "$f" "$formatted" || differing+=("$f")
done

version=$("$format" --version | grep -oE '[0-9]+\.[0-9.]+' | head -n 1)
if [ ${#differing[@]} -gt 0 ]; then
  printf '%s\n' "${differing[@]}"
  echo "check-format: ${#differing[@]} of ${#files[@]} files differ from .clang-format" \
    "(clang-format $version); clang-format -i FILE rewrites one" >&2
  exit 1
fi
echo "check-format: all ${#files[@]} files as .clang-format has them (clang-format $version)"
