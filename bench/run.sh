#!/usr/bin/env bash
# Times tessaro on generated corpora against the I/O floor of the same job,
# measured in the same run: reading every file the model reaches twice and
# writing its bytes once (cat of the file list to /dev/null, then into a file).
# Prints one line per corpus: median time, floor, ratio, peak memory.
#
#   bench/run.sh [--quick] [--runs N] [--only NAME,...] [--tessaro [LABEL=]PATH]... [--no-build]
#
# --quick       smaller corpora and three runs: under a minute.
# --runs N      timed runs per corpus after the warm-up (default 5).
# --only        a comma-separated subset of the corpus names.
# --tessaro     the binary to time (repeatable, one line per binary and
#               corpus); default: the release build of the bench preset.
# --no-build    skip `cmake --workflow --preset bench`.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
quick=0
runs=""
only=""
build=1
binaries=()

while [ $# -gt 0 ]; do
  case "$1" in
    --quick) quick=1 ;;
    --runs) runs=$2; shift ;;
    --only) only=$2; shift ;;
    --tessaro) binaries+=("$2"); shift ;;
    --no-build) build=0 ;;
    -h|--help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "bench/run.sh: unknown argument $1 (see --help)" >&2; exit 2 ;;
  esac
  shift
done

if [ ! -x /usr/bin/time ]; then
  echo "bench/run.sh: /usr/bin/time is missing; install Debian's time package (apt-get install time)" >&2
  exit 1
fi

if [ "$build" = 1 ]; then
  echo "Building the bench preset (release type)..."
  (cd "$root" && cmake --workflow --preset bench >/dev/null)
fi
generator="$root/build/bench/bench/tessaro_corpus"
[ ${#binaries[@]} -gt 0 ] || binaries=("tessaro=$root/build/bench/driver/tessaro")
# The runs happen inside the corpus directories: make every path absolute.
for i in "${!binaries[@]}"; do
  entry=${binaries[$i]}
  if [ "${entry#*=}" = "$entry" ]; then entry="tessaro=$entry"; fi
  binaries[$i]="${entry%%=*}=$(realpath "${entry#*=}")"
done

# name kind arguments... ; the sizes are what a reviewer waits for.
if [ "$quick" = 1 ]; then
  runs=${runs:-3}
  corpora=(
    "big-100m big 20 5242880"
    "wide-1k wide 1000"
    "wide-10k wide 10000"
    "deep-10k deep 10000"
    "dup-100k dup 100000 1000 5000"
    "longline-20m longline 20971520"
  )
  need_mb=400
else
  runs=${runs:-5}
  corpora=(
    "big big 20 52428800"
    "wide-10k wide 10000"
    "wide-100k wide 100000"
    "deep-10k deep 10000"
    "dup dup 1000000 1000 5000"
    "longline longline 209715200"
  )
  # One corpus at a time: the largest, its document and the floor's copy.
  need_mb=3500
fi

free_mb=$(df -Pm /tmp | awk 'NR == 2 { print $4 }')
echo "Free space under /tmp: ${free_mb} MB; this run needs about ${need_mb} MB."
if [ "$free_mb" -lt "$need_mb" ]; then
  echo "bench/run.sh: not enough free space under /tmp" >&2
  exit 1
fi

work=$(mktemp -d /tmp/tessaro-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

now() { echo "$EPOCHREALTIME"; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", b - a }'; }
median() { tr ' ' '\n' | sort -g | awk '{ v[NR] = $1 } END { printf "%.4f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
max_of() { tr ' ' '\n' | sort -g | tail -n 1; }

# One pass of the floor over the corpus in the current directory.
floor_once() {
  local start
  start=$(now)
  xargs -d '\n' cat <files.list >/dev/null
  xargs -d '\n' cat <files.list >"$work/floor.out"
  elapsed "$start" "$(now)"
}

# One run of a binary; the stack is held to 1 MiB so a run whose depth grew
# with the model would fail here. Leaves its peak RSS (KiB) in $work/rss.
tessaro_once() {
  local binary=$1 model=$2 start end
  start=$(now)
  if ! (ulimit -s 1024 && exec /usr/bin/time -f %M -o "$work/rss" "$binary" -model "$model" -overwrite \
          >/dev/null 2>"$work/stderr"); then
    echo "bench/run.sh: $binary failed on $model:" >&2
    tail -n 5 "$work/stderr" >&2
    exit 1
  fi
  end=$(now)
  elapsed "$start" "$end"
}

echo "Runs per corpus: $runs after one warm-up; times are medians in seconds."
printf '%-13s %-10s %7s %9s %9s %9s %7s %10s\n' corpus binary files MB median floor ratio "peak RSS"

declare -A median_of
for spec in "${corpora[@]}"; do
  read -r name kind arguments <<<"$spec"
  if [ -n "$only" ] && [[ ",$only," != *",$name,"* ]]; then continue; fi
  dir="$work/$name"
  mkdir "$dir"
  # shellcheck disable=SC2086
  model=$("$generator" "$kind" "$dir" $arguments)
  cd "$dir"
  files=$(wc -l <files.list)
  mb=$(xargs -d '\n' cat <files.list | wc -c | awk '{ printf "%.1f", $1 / 1048576 }')

  floor_once >/dev/null
  for entry in "${binaries[@]}"; do tessaro_once "${entry#*=}" "$model" >/dev/null; done
  floors=""
  declare -A times=() rss=()
  for ((run = 0; run < runs; ++run)); do
    floors+=" $(floor_once)"
    for entry in "${binaries[@]}"; do
      times[$entry]+=" $(tessaro_once "${entry#*=}" "$model")"
      rss[$entry]+=" $(cat "$work/rss")"
    done
  done
  floor=$(echo $floors | median)
  for entry in "${binaries[@]}"; do
    label=${entry%%=*}
    time=$(echo ${times[$entry]} | median)
    peak_kib=$(echo ${rss[$entry]} | max_of)
    median_of["$name/$label"]=$time
    printf '%-13s %-10s %7s %9s %9s %9s %6.2fx %7.1f MB\n' "$name" "$label" "$files" "$mb" "$time" "$floor" \
      "$(awk -v t="$time" -v f="$floor" 'BEGIN { print t / f }')" "$(awk -v k="$peak_kib" 'BEGIN { print k / 1024 }')"
  done
  unset times rss
  cd "$work"
  rm -rf "$dir" "$work/floor.out"
done

# How the time grows with the number of files (linear: 10x).
for entry in "${binaries[@]}"; do
  label=${entry%%=*}
  for pair in "wide-10k wide-100k" "wide-1k wide-10k"; do
    read -r small large <<<"$pair"
    if [ -n "${median_of[$small/$label]:-}" ] && [ -n "${median_of[$large/$label]:-}" ]; then
      printf '%s: %s / %s = %.2fx\n' "$label" "$large" "$small" \
        "$(awk -v a="${median_of[$large/$label]}" -v b="${median_of[$small/$label]}" 'BEGIN { print a / b }')"
    fi
  done
done
