#!/usr/bin/env bash
# SQLite from its source tree: the amalgamation is generated with the native tools (tclsh, cc), then
# compiled with emscripten into a static library. The web build has no threads, and no shared memory for
# the write-ahead log: the store keeps a rollback journal there (journal_mode=WAL is then a no-op).
set -euo pipefail
dir=$1 prefix=$2 flags=$3
# What the store never asks of SQL is left out: its whole use is one table (CREATE TABLE, SELECT by key,
# INSERT OR REPLACE, DELETE, BEGIN IMMEDIATE/COMMIT/ROLLBACK and the journal, sync and integrity
# pragmas). None of these options changes the file format, the journal or the syncs. Those that
# change the grammar need the amalgamation made with them (the parser and keyword tables are
# generated from OPTS), so it is made here from the source tree, once per set of options.
omit=(-DSQLITE_OMIT_DEPRECATED -DSQLITE_OMIT_JSON -DSQLITE_OMIT_UTF16 -DSQLITE_OMIT_SHARED_CACHE
  -DSQLITE_OMIT_PROGRESS_CALLBACK -DSQLITE_OMIT_TRACE -DSQLITE_OMIT_COMPLETE -DSQLITE_OMIT_GET_TABLE
  -DSQLITE_OMIT_TCL_VARIABLE -DSQLITE_OMIT_DECLTYPE -DSQLITE_OMIT_COMPILEOPTION_DIAGS -DSQLITE_OMIT_LOAD_EXTENSION
  -DSQLITE_OMIT_ALTERTABLE -DSQLITE_OMIT_ANALYZE -DSQLITE_OMIT_AUTHORIZATION
  -DSQLITE_OMIT_AUTOINCREMENT -DSQLITE_OMIT_AUTOVACUUM -DSQLITE_OMIT_CTE -DSQLITE_OMIT_DATETIME_FUNCS
  -DSQLITE_OMIT_EXPLAIN -DSQLITE_OMIT_FOREIGN_KEY -DSQLITE_OMIT_GENERATED_COLUMNS -DSQLITE_OMIT_INCRBLOB
  -DSQLITE_OMIT_REINDEX -DSQLITE_OMIT_TRIGGER -DSQLITE_OMIT_VIEW -DSQLITE_OMIT_VIRTUALTABLE
  -DSQLITE_OMIT_WINDOWFUNC -DSQLITE_OMIT_UPSERT -DSQLITE_OMIT_XFER_OPT -DSQLITE_OMIT_SCHEMA_PRAGMAS
  -DSQLITE_OMIT_SCHEMA_VERSION_PRAGMAS -DSQLITE_OMIT_INTROSPECTION_PRAGMAS -DSQLITE_OMIT_POPEN
  -DSQLITE_OMIT_WAL -DSQLITE_OMIT_COMPOUND_SELECT -DSQLITE_OMIT_CHECK -DSQLITE_OMIT_CAST -DSQLITE_OMIT_BLOB_LITERAL
  -DSQLITE_OMIT_LIKE_OPTIMIZATION -DSQLITE_OMIT_OR_OPTIMIZATION -DSQLITE_OMIT_BETWEEN_OPTIMIZATION
  -DSQLITE_OMIT_AUTOMATIC_INDEX -DSQLITE_OMIT_BTREECOUNT -DSQLITE_OMIT_HEX_INTEGER
  -DSQLITE_OMIT_CASE_SENSITIVE_LIKE_PRAGMA -DSQLITE_OMIT_DESERIALIZE -DSQLITE_OMIT_TEMPDB -DSQLITE_OMIT_FLAG_PRAGMAS)
# Not omitted, since this version's amalgamation then does not link: subqueries (UPDATE ... FROM still
# copies its sources with the subquery code), ATTACH and VACUUM (the pager's and schema's helpers).
build=$dir/build-amalgamation-$(printf '%s' "${omit[*]}" | sha256sum | cut -c1-12)
if [ ! -f "$build/sqlite3.c" ]; then
  rm -rf "$build"
  mkdir -p "$build"
  (cd "$build" && "$dir/configure" --disable-tcl --disable-readline >/dev/null &&
    make -j "${VELMORA_JOBS:-$(nproc)}" OPTS="${omit[*]}" sqlite3.c >/dev/null)
fi
# shellcheck disable=SC2086
emcc $flags -DNDEBUG -DSQLITE_THREADSAFE=0 -DSQLITE_DQS=0 -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_UNTESTABLE "${omit[@]}" \
  -c "$build/sqlite3.c" -o "$build/sqlite3.o"
mkdir -p "$prefix/lib" "$prefix/include"
emar rcs "$prefix/lib/libsqlite3.a" "$build/sqlite3.o"
cp "$build/sqlite3.h" "$build/sqlite3ext.h" "$prefix/include/"
