#!/usr/bin/env bash
# The bridge under a real Java VM. First the exports: every native method the host class
# declares must be a symbol of the library. Then the scripted run, once with the full host and
# once with a host that lacks a method.
# usage: run.sh LIB CLASSES_DIR ASSETS_DIR JAVA KEY_HEX SUFFIX [PRELOAD]
set -euo pipefail
lib=$1 classes=$2 assets=$3 java=$4 key=$5 suffix=$6 preload=${7:-}
src=$(dirname "$0")

exports=$(nm -D --defined-only "$lib" | awk '{print $NF}')
missing=0
for f in "$src"/com/wrenfold/Bramblehold1/Bramblehold.java "$src"/com/wrenfold/engine/EngineRenderer.java; do
  cls=$(sed -n 's/^package \(.*\);/\1/p' "$f").$(basename "$f" .java)
  mangled=Java_$(echo "$cls" | sed 's/_/_1/g; s/\./_/g')
  names=$(grep -o 'native [a-z]* [A-Za-z0-9]*(' "$f" | sed 's/native [a-z]* \(.*\)(/\1/')
  [ -n "$names" ] || { echo "no native methods found in $f"; exit 1; }
  for n in $names; do
    if ! grep -qx "${mangled}_$n" <<<"$exports"; then
      echo "missing export: ${mangled}_$n"
      missing=1
    fi
  done
done
grep -qx JNI_OnLoad <<<"$exports" || { echo "missing export: JNI_OnLoad"; missing=1; }
[ $missing -eq 0 ] || exit 1
echo "exports: every native method of the host is in $(basename "$lib")"

env_vars=()
if [ -n "$preload" ]; then
  # The library is built with the sanitizers; the VM must load their runtime first. The VM
  # uses SIGSEGV itself and keeps memory until exit, so neither is reported.
  env_vars=(LD_PRELOAD="$preload" ASAN_OPTIONS="handle_segv=0:allow_user_segv_handler=1:detect_leaks=0")
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for mode in full missing; do
  mkdir -p "$work/$mode/files"
  env "${env_vars[@]}" "$java" -Xss2m -Dbh.lib="$lib" -Dbh.assets="$assets" -Dbh.writable="$work/$mode/files/" \
    -Dbh.key="$key" -Dbh.suffix="$suffix" -cp "$classes/$mode" com.wrenfold.Bramblehold1.Bramblehold "$mode"
done
