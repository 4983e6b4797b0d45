#!/usr/bin/env bash
# Builds one libFuzzer target with clang (the main build uses g++) and runs it briefly.
# Usage: run_fuzz.sh TARGET SOURCE_ROOT WORK_DIR [SECONDS]
#        run_fuzz.sh --long [MINUTES] [WORK_DIR]
# The first form is what CI runs (a few seconds a target). The second, for use before a
# release, runs every target for MINUTES each (default 10) from this checkout, one after the
# other, and ends with the executions per target; it fails when any target failed.
# Exit 77 (skipped) when clang is not installed; any crash or build error fails.
set -euo pipefail

all_targets=(plist compressed bmfont settings json config utf16 script skeleton_json skeleton_atlas)

if [[ "${1:-}" == "--long" ]]; then
  minutes="${2:-10}"
  here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
  root="$(cd "$here/../.." && pwd)"
  work="${3:-$root/build/fuzz-long}"
  failed=()
  summary=()
  for t in "${all_targets[@]}"; do
    echo "=== $t: $minutes minute(s)"
    log="$work/$t.log"
    mkdir -p "$work"
    if bash "$here/run_fuzz.sh" "$t" "$root" "$work/$t" "$((minutes * 60))" > "$log" 2>&1; then
      :
    else
      status=$?
      [[ $status -eq 77 ]] && { cat "$log"; exit 77; }
      failed+=("$t")
    fi
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)"
    summary+=("$(printf '%-11s %12s executions' "$t" "${runs:-?}")")
    tail -n 3 "$log"
  done
  echo "=== executions per target"
  printf '%s\n' "${summary[@]}"
  if [[ ${#failed[@]} -ne 0 ]]; then
    echo "run_fuzz.sh: failed: ${failed[*]} (logs and reproducers in $work)" >&2
    exit 1
  fi
  exit 0
fi

target="$1" root="$2" work="$3" seconds="${4:-5}"
libs=()

case "$target" in
  plist)
    main="PropertyListFuzz.cpp"
    sources=(engine/services/PropertyList.cpp engine/services/FileUtils.cpp engine/services/detail/AtomicFile.cpp
             engine/scene/ParticleEmitter.cpp engine/core/Base64.cpp
             engine/core/Gzip.cpp engine/core/Log.cpp engine/core/Format.cpp engine/core/Random.cpp
             engine/core/Utf8.cpp)
    extra=(-dict="$root/tests/fuzz/plist.dict") ;;
  compressed)
    main="CompressedDataFuzz.cpp"
    sources=(engine/core/Base64.cpp engine/core/Gzip.cpp engine/core/Log.cpp engine/core/Format.cpp)
    extra=() ;;
  bmfont)
    main="BitmapFontFuzz.cpp"
    sources=(engine/render/BitmapFont.cpp engine/services/FileUtils.cpp engine/services/detail/AtomicFile.cpp
             engine/core/Log.cpp engine/core/Format.cpp)
    extra=() ;;
  json)
    main="JsonFuzz.cpp"
    sources=(engine/core/Json.cpp engine/core/Utf8.cpp engine/core/Log.cpp engine/core/Format.cpp)
    extra=() ;;
  skeleton_json)
    main="SkeletonJsonFuzz.cpp"
    sources=(engine/skeleton/SkeletonJson.cpp engine/skeleton/detail/JsonAnimationReader.cpp engine/skeleton/detail/Timelines.cpp engine/skeleton/detail/Constraints.cpp engine/skeleton/Skeleton.cpp engine/skeleton/Attachment.cpp engine/skeleton/SkeletonData.cpp engine/skeleton/SkeletonClip.cpp engine/skeleton/AnimationState.cpp engine/skeleton/SkeletonAtlas.cpp
             engine/render/Image.cpp engine/render/Texture2D.cpp engine/render/TextureCache.cpp engine/render/TextureCachePreload.cpp engine/render/detail/HeapPolicy.cpp engine/services/FileUtils.cpp engine/services/detail/AtomicFile.cpp engine/core/Json.cpp engine/core/Utf8.cpp engine/core/Ref.cpp engine/core/Log.cpp engine/core/Format.cpp)
    libs=(-lpng -ljpeg -lGLESv2)
    extra=() ;;
  skeleton_atlas)
    main="SkeletonAtlasFuzz.cpp"
    sources=(engine/skeleton/SkeletonAtlas.cpp engine/render/Image.cpp engine/render/Texture2D.cpp engine/render/TextureCache.cpp engine/render/TextureCachePreload.cpp engine/render/detail/HeapPolicy.cpp engine/services/FileUtils.cpp engine/services/detail/AtomicFile.cpp engine/core/Json.cpp engine/core/Utf8.cpp engine/core/Ref.cpp engine/core/Log.cpp engine/core/Format.cpp)
    libs=(-lpng -ljpeg -lGLESv2)
    extra=() ;;
  settings)
    main="SettingsFileFuzz.cpp"
    sources=(engine/services/detail/SettingsFile.cpp)
    extra=() ;;
  config)
    main="RemoteConfigFuzz.cpp"
    sources=(game/app/ConfigDocuments.cpp game/app/IconName.cpp engine/core/Json.cpp engine/core/Utf8.cpp engine/core/Log.cpp
             engine/core/Format.cpp)
    extra=(-dict="$root/tests/fuzz/config.dict") ;;
  utf16)
    main="Utf16Fuzz.cpp"
    sources=(engine/core/Utf8.cpp)
    extra=() ;;
  script)
    main="ScriptFuzz.cpp"
    sources=(desktop/script/Script.cpp desktop/script/SelectorText.cpp)
    extra=(-dict="$root/tests/fuzz/script.dict") ;;
  *) echo "run_fuzz.sh: unknown target '$target'" >&2; exit 2 ;;
esac

cxx="$(command -v clang++ || command -v clang++-14 || true)"
if [[ -z "$cxx" ]]; then
  echo "run_fuzz.sh: clang++ not found; skipping $target" >&2
  exit 77
fi

mkdir -p "$work"
binary="$work/fuzz_$target"
inputs=("$root/tests/fuzz/$main")
for s in "${sources[@]}"; do inputs+=("$root/$s"); done

# Rebuild when the binary is missing or older than its sources or any engine header it may use.
stale=0
if [[ ! -x "$binary" ]]; then
  stale=1
elif [[ -n "$(find "${inputs[@]}" -newer "$binary" 2>/dev/null | head -n1)" ||
        -n "$(find "$root/engine/core" "$root/engine/services" "$root/engine/scene" "$root/engine/render" \
               "$root/engine/skeleton" "$root/game/app" "$root/desktop/script" -name '*.h' -newer "$binary" 2>/dev/null | head -n1)" ]]; then
  stale=1
fi
if [[ $stale -eq 1 ]]; then
  echo "run_fuzz.sh: building $binary"
  "$cxx" -std=c++20 -g -O1 -fno-omit-frame-pointer \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root" "${inputs[@]}" -lz "${libs[@]}" -pthread -o "$binary.tmp.$$"
  mv -f "$binary.tmp.$$" "$binary"
fi

# New inputs go to the work corpus; the checked-in seeds are read only.
corpus="$work/corpus_$target"
mkdir -p "$corpus"
seeds="$root/tests/fuzz/corpus/$target"
args=("$corpus")
[[ -d "$seeds" ]] && args+=("$seeds")

export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-}:print_stacktrace=1:halt_on_error=1"
"$binary" "${args[@]}" "${extra[@]}" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
  -artifact_prefix="$work/crash_${target}_" -print_final_stats=1 2>&1 | tail -n 40
status=${PIPESTATUS[0]}
if [[ $status -ne 0 ]]; then
  echo "run_fuzz.sh: $target failed (status $status); reproducers are in $work/crash_${target}_*" >&2
fi
exit "$status"
