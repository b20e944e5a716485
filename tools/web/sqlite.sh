#!/usr/bin/env bash
# SQLite from its source tree: the amalgamation is generated with the native tools (tclsh, cc), then
# compiled with emscripten into a static library. The web build has no threads, and no shared memory for
# the write-ahead log: the store keeps a rollback journal there (journal_mode=WAL is then a no-op).
set -euo pipefail
dir=$1 prefix=$2 flags=$3
build=$dir/build-amalgamation
if [ ! -f "$build/sqlite3.c" ]; then
  mkdir -p "$build"
  (cd "$build" && "$dir/configure" --disable-tcl --disable-readline >/dev/null && make -j "${VELMORA_JOBS:-$(nproc)}" sqlite3.c >/dev/null)
fi
# shellcheck disable=SC2086
emcc $flags -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION=1 -DSQLITE_OMIT_WAL=1 -DSQLITE_DQS=0 -c "$build/sqlite3.c" -o "$build/sqlite3.o"
mkdir -p "$prefix/lib" "$prefix/include"
emar rcs "$prefix/lib/libsqlite3.a" "$build/sqlite3.o"
cp "$build/sqlite3.h" "$build/sqlite3ext.h" "$prefix/include/"
