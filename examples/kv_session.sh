#!/bin/sh
# kv's store commands, run in a folder of their own: sh kv_session.sh <kv>. Each step gives the
# status, standard output and standard error it expects; the first difference fails the check.
kv=$1
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
failed=0
tab=$(printf '\t')

# step STATUS STDOUT STDERR [ENV=VALUE...] -- ARGUMENTS...
step() {
  want_status=$1 want_out=$2 want_err=$3
  shift 3
  envs=
  while [ "$1" != -- ]; do envs="$envs $1"; shift; done
  shift
  out=$(env $envs "$kv" "$@" 2>err.txt; echo "status=$?")
  status=${out##*status=}
  out=${out%status=*}
  err=$(cat err.txt)
  # Each line of output, the last included, ends in a line feed.
  [ -z "$want_out" ] || want_out="$want_out$nl"
  if [ "$status" != "$want_status" ] || [ "$out" != "$want_out" ] ||
     [ "$err" != "$want_err" ]; then
    printf 'kv %s\n  want %s [%s] [%s]\n  got  %s [%s] [%s]\n' "$*" "$want_status" \
      "$want_out" "$want_err" "$status" "$out" "$err"
    failed=1
  fi
}

# file NAME CONTENT: the store holds exactly these lines.
file() {
  if [ "$(cat "$1")" != "$2" ]; then
    printf 'store %s\n  want [%s]\n  got  [%s]\n' "$1" "$2" "$(cat "$1")"
    failed=1
  fi
}

nl='
'
step 1 "" "kv: no such key: a" -- get a
step 0 "" "" -- put b 2
step 0 "" "" -- put a 1
step 0 "" "" -- put a "one more"
file kv.db "a${tab}one more${nl}b${tab}2"
step 0 "one more" "" -- get a
step 0 "" "" -- put ab "x=y"
step 0 "" "" -- put B upper
step 0 "B=upper${nl}a=one more${nl}ab=x=y${nl}b=2" "" -- list
step 0 "a=one more${nl}ab=x=y" "" -- list --prefix a
step 0 "ab=x=y" "" -- list --prefix=ab
step 0 "" "" -- list --prefix zz
step 1 "" "kv: no such key: zz" -- rm a zz b
file kv.db "B${tab}upper${nl}ab${tab}x=y"
step 1 "" "kv: no such key: a" -- rm a

# --db before or after the command, and from KV_DB; the option beats the variable.
step 0 "" "" -- --db other.db put k v
step 0 "v" "" -- get --db other.db k
step 0 "v" "" -- get k --db=other.db
step 0 "v" "" KV_DB=other.db -- get k
step 0 "upper" "" KV_DB=other.db -- --db kv.db get B
step 1 "" "kv: no such key: B" KV_DB=kv.db -- get --db other.db B
file other.db "k${tab}v"

# A key or value that a line of the store cannot hold is refused, and the store is left alone.
step 2 "" "kv: key \"a\\tb\" holds a tab, a line feed or a NUL byte" -- put "a${tab}b" v
step 2 "" "kv: value \"x\\ny\" holds a tab, a line feed or a NUL byte" -- put k "x${nl}y"
file other.db "k${tab}v"

# A new store gets the permissions a new file gets; no temporary file is left behind.
(umask 027 && "$kv" --db fresh.db put k v) || failed=1
[ "$(stat -c %a fresh.db)" = 640 ] || { echo "fresh.db: mode $(stat -c %a fresh.db)"; failed=1; }
[ "$(ls | grep -c XXXX)" = 0 ] && [ "$(ls | grep -c '\.db\.')" = 0 ] ||
  { echo "temporary files left: $(ls)"; failed=1; }

# A path is a path: one that looks like shell syntax names a file of that name.
step 0 "" "" -- --db '$(touch pwned);x.db' put k v
[ -e pwned ] && { echo "the store's path reached a shell"; failed=1; }
file '$(touch pwned);x.db' "k${tab}v"

# A damaged store is reported, not rewritten.
printf 'no tab here\n' > bad.db
step 1 "" "kv: store \"bad.db\" is damaged at line 1" -- --db bad.db put k v
file bad.db "no tab here"

exit $failed
