#!/bin/bash
# Compares xferbench (the program's own transfer jobs, headless) with curl for a 1 GiB
# download and upload, and with lftp's mirror for a tree of 5,000 small files each way, against
# vsftpd on loopback, one file system for both sides. ROUNDS rounds (default 5), the clients
# alternating which goes first; each timed by the wall clock around the whole process. Prints
# the medians and the ratio other/xferbench (above 1: xferbench is faster). Needs root (vsftpd,
# and the mount namespace its user lives in).
#   bench/ftp/compare_xfer.sh [ROUNDS]
set -euo pipefail

ROUNDS=${1:-5}
XFERBENCH=${XFERBENCH:-$(dirname "$0")/../../build/bench/xferbench}
WORK=${WORK:-/var/tmp/tarvo-xferbench}
source "$(dirname "$0")/bench_vsftpd.sh"
export TARVO_HOME=$WORK

bench_user
mkdir -p "$WORK/home/up" "$WORK/src" "$WORK/empty" "$WORK/out"
chmod 755 "$WORK"
[ -s "$WORK/home/big.bin" ] || head -c 1073741824 /dev/urandom > "$WORK/home/big.bin"
[ -s "$WORK/src/big.bin" ] || cp "$WORK/home/big.bin" "$WORK/src/big.bin"
if [ ! -d "$WORK/src/tree" ]; then
    /usr/bin/python3 -c "
import os
for d in range(50):
    os.makedirs('$WORK/src/tree/d%02d' % d)
    for f in range(100):
        with open('$WORK/src/tree/d%02d/f%03d.txt' % (d, f), 'wb') as out:
            out.write(os.urandom(1000 + 37 * f))"
    cp -r "$WORK/src/tree" "$WORK/home/tree"
fi
chown -R "$BENCH_OWNER" "$WORK/home"

start_vsftpd

URL="ftp://$BENCH_USER:$BENCH_PASS@127.0.0.1:$PORT"
LOGIN=(127.0.0.1 "$PORT" "$BENCH_USER" "$BENCH_PASS")
now() { date +%s.%N; }
declare -A times
timed() {
    local series=$1 start
    shift
    start=$(now)
    "$@" >/dev/null
    times[$series]+="$(awk "BEGIN {print $(now) - $start}") "
}
fresh() { rm -rf "$WORK/out/"* "$WORK/home/up/"*; sync; sleep 1; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
lftp_run() { lftp -u "$BENCH_USER,$BENCH_PASS" -p "$PORT" -e "$1; quit" 127.0.0.1; }

run_ours() {
    fresh; timed get_ours "$XFERBENCH" get "${LOGIN[@]}" /big.bin "$WORK/out"
    cmp "$WORK/out/big.bin" "$WORK/home/big.bin"
    fresh; timed put_ours "$XFERBENCH" put "${LOGIN[@]}" "$WORK/src/big.bin" /up
    fresh; timed getdir_ours "$XFERBENCH" getdir "${LOGIN[@]}" /tree "$WORK/out"
    diff -r "$WORK/out/tree" "$WORK/home/tree"
    fresh; timed putdir_ours "$XFERBENCH" putdir "${LOGIN[@]}" "$WORK/src/tree" /up
    diff -r "$WORK/home/up/tree" "$WORK/src/tree"
}
run_others() {
    fresh; timed get_other curl -s -o "$WORK/out/curl.bin" "$URL/big.bin"
    fresh; timed put_other curl -s -T "$WORK/src/big.bin" "$URL/up/curl.bin"
    fresh; timed getdir_other lftp_run "mirror /tree $WORK/out/tree"
    diff -r "$WORK/out/tree" "$WORK/home/tree"
    fresh; timed putdir_other lftp_run "mirror -R $WORK/src/tree /up/tree"
    diff -r "$WORK/home/up/tree" "$WORK/src/tree"
}
for round in $(seq "$ROUNDS"); do
    if ((round % 2)); then run_ours; run_others; else run_others; run_ours; fi
done

for what in get put getdir putdir; do
    other=curl
    [[ $what == *dir ]] && other=lftp
    o=$(echo ${times[${what}_ours]} | tr ' ' '\n' | median)
    c=$(echo ${times[${what}_other]} | tr ' ' '\n' | median)
    printf '%-6s xferbench %.3fs  %s %.3fs  %s/xferbench %.2f\n' \
        "$what" "$o" "$other" "$c" "$other" "$(awk "BEGIN {print $c / $o}")"
done
