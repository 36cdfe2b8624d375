#!/bin/bash
# Compares ftpbench with curl against vsftpd on loopback: a 1 GiB download and upload and a
# 100,000-entry listing (by the transport alone, by the FTP panel's code, whose row lines
# make it print more, and by the command window's runner for a typed LIST), ROUNDS rounds each
# (default 5), alternating the two clients; WHAT picks some of get, put, list, panel and raw. Each
# client is timed twice: by its own clock (ftpbench's last line, curl's time_total) and by
# the wall clock around the whole process (start-up, login, transfer, QUIT). Prints the
# medians and the ratios curl/ftpbench (above 1: ftpbench is faster). Needs root (vsftpd,
# and the mount namespace its user lives in).
#   bench/ftp/compare_with_curl.sh [ROUNDS [WHAT]]
set -euo pipefail

ROUNDS=${1:-5}
WHAT=${2:-get put list panel raw}
wants() { [[ " $WHAT " == *" $1 "* ]]; }
FTPBENCH=${FTPBENCH:-$(dirname "$0")/../../build/bench/ftpbench}
WORK=${WORK:-/var/tmp/tarvo-ftpbench}
source "$(dirname "$0")/bench_vsftpd.sh"
export TARVO_HOME=$WORK # the panel's listing keeps its raw copy there

bench_user
mkdir -p "$WORK/home/many" "$WORK/empty" "$WORK/out"
chmod 755 "$WORK"
if wants get || wants put; then
    [ -s "$WORK/home/big.bin" ] || head -c 1073741824 /dev/urandom > "$WORK/home/big.bin"
fi
if [ "$(find "$WORK/home/many" -type f | wc -l)" -ne 100000 ]; then
    /usr/bin/python3 -c "
for i in range(100000):
    open('$WORK/home/many/file_%06d.dat' % i, 'w').close()"
fi
chown -R "$BENCH_OWNER" "$WORK/home"

start_vsftpd

URL="ftp://$BENCH_USER:$BENCH_PASS@127.0.0.1:$PORT"
now() { date +%s.%N; }
# Runs a client with its standard output to a file (a pipe would time its reader too) and
# appends "own wall" seconds to the named series. The wall clock stops when the client ends:
# its own figure (ftpbench's last line, curl's time_total) is read from the file after that.
timed() {
    local series=$1 start end
    shift
    start=$(now)
    "$@" > "$WORK/out/stdout.txt"
    end=$(now)
    times[${series}_own]+="$(tail -1 "$WORK/out/stdout.txt" |
        awk '{print $NF == "seconds" ? $(NF - 1) : $1}') "
    times[${series}_wall]+="$(awk "BEGIN {print $end - $start}") "
}
ours() { "$FTPBENCH" "$@"; }
fresh() { rm -f "$WORK/out/"* "$WORK/home/up_"*; sync; sleep 1; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

declare -A times
LOGIN=(127.0.0.1 "$PORT" "$BENCH_USER" "$BENCH_PASS")
run_ours() {
    if wants get; then
        fresh; timed get_ours ours get "${LOGIN[@]}" big.bin "$WORK/out/ours.bin"
        cmp "$WORK/out/ours.bin" "$WORK/home/big.bin"
    fi
    if wants put; then fresh; timed put_ours ours put "${LOGIN[@]}" "$WORK/home/big.bin" up_ours.bin; fi
    if wants list; then fresh; timed list_ours ours list "${LOGIN[@]}" many; fi
    if wants panel; then fresh; timed panel_ours ours panel "${LOGIN[@]}" many; fi
    if wants raw; then fresh; timed raw_ours ours raw "${LOGIN[@]}" many LIST; fi
}
run_curl() {
    if wants get; then
        fresh; timed get_curl curl -s -o "$WORK/out/curl.bin" -w '%{time_total}' "$URL/big.bin"
    fi
    if wants put; then
        fresh; timed put_curl curl -s -T "$WORK/home/big.bin" -w '%{time_total}' "$URL/up_curl.bin"
    fi
    if wants list || wants panel || wants raw; then
        fresh; timed list_curl curl -s -o /dev/null -w '%{time_total}' "$URL/many/"
    fi
}
# Each client goes first in every other round, so that neither always meets the server
# still writing back the other's upload.
for round in $(seq "$ROUNDS"); do
    if ((round % 2)); then run_ours; run_curl; else run_curl; run_ours; fi
done

for what in $WHAT; do
    against=${what/panel/list}
    against=${against/raw/list}
    for clock in own wall; do
        o=$(echo ${times[${what}_ours_$clock]} | tr ' ' '\n' | median)
        c=$(echo ${times[${against}_curl_$clock]} | tr ' ' '\n' | median)
        printf '%-4s %-4s ftpbench %.3fs  curl %.3fs  curl/ftpbench %.2f\n' \
            "$what" "$clock" "$o" "$c" "$(awk "BEGIN {print $c / $o}")"
    done
done
