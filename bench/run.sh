#!/usr/bin/env bash
# Times tessaro on generated corpora against the I/O floor of the same job,
# measured side by side in the same run: tessaro_io_floor reads every file the
# model reaches twice through a 128 KiB buffer and writes their bytes once
# (the floor of a program that scans, then collects), and once (one pass).
# Prints per corpus one line for each floor and binary: median time, ratio to
# each floor, median CPU time (user + system) and its ratio to the one-pass
# floor's, system calls per found file (strace -c -f), peak memory.
# The town-lib corpus is the town beside an LDraw library of the real shape
# (ldraw/, some 27,700 files, every library part the town names among them):
# each binary runs it without and, as LABEL+library, with -library ldraw, and
# the ratio of the two is printed at the end.
#
#   bench/run.sh [--quick] [--runs N] [--only NAME,...] [--tessaro [LABEL=]PATH]...
#                [--no-build] [--no-strace]
#
# --quick       smaller corpora and three runs, system calls on the towns only:
#               under a minute.
# --runs N      timed runs per corpus after the warm-up (default 10).
# --only        a comma-separated subset of the corpus names.
# --tessaro     the binary to time (repeatable, one line per binary and
#               corpus); default: the release build of the bench preset.
# --no-build    skip `cmake --workflow --preset bench`.
# --no-strace   skip counting the system calls.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
quick=0
runs=""
only=""
build=1
count_calls=1
binaries=()

while [ $# -gt 0 ]; do
  case "$1" in
    --quick) quick=1 ;;
    --runs) runs=$2; shift ;;
    --only) only=$2; shift ;;
    --tessaro) binaries+=("$2"); shift ;;
    --no-build) build=0 ;;
    --no-strace) count_calls=0 ;;
    -h|--help) sed -n '2,23p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "bench/run.sh: unknown argument $1 (see --help)" >&2; exit 2 ;;
  esac
  shift
done

if [ "$build" = 1 ]; then
  echo "Building the bench preset (release type)..."
  (cd "$root" && cmake --workflow --preset bench >/dev/null)
fi
generator="$root/build/bench/bench/tessaro_corpus"
floor="$root/build/bench/bench/tessaro_io_floor"
usage="$root/build/bench/bench/tessaro_process_usage"
if [ "$count_calls" = 1 ] && ! command -v strace >/dev/null; then
  echo "Note: strace is not installed; the system calls per found file are not counted."
  count_calls=0
fi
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
    "town town 1400 70000 1700"
    "town-lib town-library 1400 70000 1700"
  )
  need_mb=400
else
  runs=${runs:-10}
  corpora=(
    "big big 20 52428800"
    "wide-10k wide 10000"
    "wide-100k wide 100000"
    "deep-10k deep 10000"
    "dup dup 1000000 1000 5000"
    "longline longline 209715200"
    "town town 1400 70000 1700"
    "town-lib town-library 1400 70000 1700"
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
trap 'exit 130' INT TERM

now() { echo "$EPOCHREALTIME"; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", b - a }'; }
median() { tr ' ' '\n' | sort -g | awk '{ v[NR] = $1 } END { printf "%.4f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
max_of() { tr ' ' '\n' | sort -g | tail -n 1; }

# One run of a label in the corpus directory, its command after Prefix
# (exec tessaro_process_usage ..., strace ...): a floor, or a binary making the
# document of $model.
run_entry() {
  local label=$1
  shift
  case "$label" in
    floor-x2) "$@" "$floor" twice files.list "$work/floor-x2.out" ;;
    floor-x1) "$@" "$floor" once files.list "$work/floor-x1.out" ;;
    *+library) "$@" "${binary_of[${label%+library}]}" -model "$model" -overwrite -library ldraw ;;
    *) "$@" "${binary_of[$label]}" -model "$model" -overwrite ;;
  esac
}
# What a run wrote is removed after it, outside the timing: every run then
# writes a new file into the page cache, never truncates the dirty gigabyte of
# an earlier run nor waits for its write-back, whatever ran before it.
remove_output() {
  case "$1" in
    floor-x2 | floor-x1) rm -f "$work/$1.out" ;;
    *) rm -f "$model.mpd" ;;
  esac
}

# One run in the corpus directory; the stack is held to 1 MiB so a run whose
# depth grew with the model would fail here. The floors and tessaro go through
# the same wrapper, so they pay the same start-up. Prints the seconds and
# leaves the peak RSS (KiB) in $work/rss.
timed_once() {
  local label=$1 start end
  # The messages go to a new file each run: a file truncated by the
  # redirection makes the file system write back what the run puts in it as
  # soon as it is closed, inside the timing, which no other output pays.
  rm -f "$work/stderr"
  start=$(now)
  if ! (ulimit -s 1024 && run_entry "$label" exec "$usage" "$work/rss" \
          >/dev/null 2>"$work/stderr"); then
    echo "bench/run.sh: $label failed on $model:" >&2
    tail -n 5 "$work/stderr" >&2
    exit 1
  fi
  end=$(now)
  remove_output "$label"
  elapsed "$start" "$end"
}

# System calls per found file of one run (every call of the process, its
# start-up included), or "-" when they are not counted.
calls_per_file() {
  local label=$1
  if [ "$count_calls" = 0 ] || { [ "$quick" = 1 ] && [ "$name" != town ] && [ "$name" != town-lib ]; }; then
    echo "-"
    return
  fi
  if ! run_entry "$label" strace -c -f -o "$work/strace" >/dev/null 2>"$work/stderr"; then
    echo "bench/run.sh: $label failed on $model under strace:" >&2
    tail -n 5 "$work/stderr" >&2
    exit 1
  fi
  remove_output "$label"
  awk -v files="$files" '$NF == "total" { printf "%.1f", $4 / files }' "$work/strace"
}

echo "Runs per corpus: $runs after one warm-up; times are medians in seconds; ratios are to the"
echo "floor that reads every file twice (x2) and to the one that reads it once (x1)."
printf '%-13s %-16s %7s %8s %9s %8s %8s %8s %8s %10s %10s\n' corpus binary files MB median "/ x2" "/ x1" \
  CPU "CPU / x1" calls/file "peak RSS"

declare -A binary_of
labels=(floor-x2 floor-x1)
for entry in "${binaries[@]}"; do
  label=${entry%%=*}
  case "$label" in
    floor-x2 | floor-x1) echo "bench/run.sh: $label is the floor's label; give the binary another" >&2; exit 2 ;;
  esac
  if [ -n "${binary_of[$label]:-}" ]; then
    echo "bench/run.sh: two binaries labelled $label" >&2
    exit 2
  fi
  binary_of[$label]=${entry#*=}
  labels+=("$label")
done

declare -A median_of
for spec in "${corpora[@]}"; do
  read -r name kind arguments <<<"$spec"
  if [ -n "$only" ] && [[ ",$only," != *",$name,"* ]]; then continue; fi
  dir="$work/$name"
  mkdir "$dir"
  # shellcheck disable=SC2086
  model=$("$generator" "$kind" "$dir" $arguments)
  # The corpus just written goes to the disk now, not during the timed runs,
  # whose times its write-back would stretch at random.
  sync
  cd "$dir"
  files=$(wc -l <files.list)
  mb=$(xargs -d '\n' cat <files.list | wc -c | awk '{ printf "%.1f", $1 / 1048576 }')

  # The town with its library is also run with -library, beside the run
  # without, as label+library.
  corpus_labels=("${labels[@]}")
  if [ "$kind" = town-library ]; then
    for entry in "${binaries[@]}"; do corpus_labels+=("${entry%%=*}+library"); done
  fi
  declare -A times=() rss=() cpu=()
  for label in "${corpus_labels[@]}"; do timed_once "$label" >/dev/null; done
  # In turn, run after run: a drift of the machine's speed moves them all.
  # Each run starts one label further on, so that no label always follows
  # the same one: a run after a small program finds less of its own code in
  # the processor's caches than a run after a sibling build.
  for ((run = 0; run < runs; ++run)); do
    for ((turn = 0; turn < ${#corpus_labels[@]}; ++turn)); do
      label=${corpus_labels[$(((run + turn) % ${#corpus_labels[@]}))]}
      times[$label]+=" $(timed_once "$label")"
      read -r peak user system <"$work/rss"
      rss[$label]+=" $peak"
      cpu[$label]+=" $(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.4f", u + s }')"
    done
  done
  floor_twice=$(echo ${times[floor-x2]} | median)
  floor_once=$(echo ${times[floor-x1]} | median)
  floor_once_cpu=$(echo ${cpu[floor-x1]} | median)
  for label in "${corpus_labels[@]}"; do
    time=$(echo ${times[$label]} | median)
    peak_kib=$(echo ${rss[$label]} | max_of)
    cpu_time=$(echo ${cpu[$label]} | median)
    calls=$(calls_per_file "$label")
    median_of["$name/$label"]=$time
    printf '%-13s %-16s %7s %8s %9s %7.2fx %7.2fx %8s %8s %10s %7.1f MB\n' "$name" "$label" "$files" "$mb" "$time" \
      "$(awk -v t="$time" -v f="$floor_twice" 'BEGIN { print t / f }')" \
      "$(awk -v t="$time" -v f="$floor_once" 'BEGIN { print t / f }')" \
      "$cpu_time" "$(awk -v t="$cpu_time" -v f="$floor_once_cpu" 'BEGIN { if (f > 0) printf "%.2fx", t / f; else print "-" }')" \
      "$calls" "$(awk -v k="$peak_kib" 'BEGIN { print k / 1024 }')"
  done
  unset times rss cpu
  cd "$work"
  rm -rf "$dir"
done

# How the time grows with the number of files (linear: 10x), and what the
# library costs the town.
for entry in "${binaries[@]}"; do
  label=${entry%%=*}
  if [ -n "${median_of[town-lib/$label]:-}" ] && [ -n "${median_of[town-lib/$label+library]:-}" ]; then
    printf '%s: town-lib with -library / without = %.2fx\n' "$label" \
      "$(awk -v a="${median_of[town-lib/$label+library]}" -v b="${median_of[town-lib/$label]}" 'BEGIN { print a / b }')"
  fi
  for pair in "wide-10k wide-100k" "wide-1k wide-10k"; do
    read -r small large <<<"$pair"
    if [ -n "${median_of[$small/$label]:-}" ] && [ -n "${median_of[$large/$label]:-}" ]; then
      printf '%s: %s / %s = %.2fx\n' "$label" "$large" "$small" \
        "$(awk -v a="${median_of[$large/$label]}" -v b="${median_of[$small/$label]}" 'BEGIN { print a / b }')"
    fi
  done
done
