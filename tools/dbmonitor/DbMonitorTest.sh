#!/usr/bin/env bash
# Lines the program traces carry course texts and disk names (the course's path, its media
# names): the monitor shows their control characters written out, so that a course can neither
# break the monitor's lines nor steer the terminal it prints to.
set -euo pipefail
monitor="$1"
work="$(mktemp -d)"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
socket="$work/DBMonitor"

"$monitor" "$socket" > "$work/out" 2> "$work/err" &
pid=$!
for _ in $(seq 1 100); do
  [ -S "$socket" ] && break
  sleep 0.05
done
[ -S "$socket" ] || { echo "the monitor did not listen"; cat "$work/err"; exit 1; }

# Two lines as the trace client sends them, each one datagram ending in its NUL.
python3 - "$socket" <<'EOF'
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
s.connect(sys.argv[1])
s.send(b"Opening AQC: /tmp/t\x1b[2J\x1b]0;title\x07\r\x9d\xe9.aqc\0")
s.send(b"Cache Opened\0")
EOF
for _ in $(seq 1 100); do
  grep -q "Cache Opened" "$work/out" && break
  sleep 0.05
done
kill "$pid"
wait "$pid" || true
pid=""

expected=$'Opening AQC: /tmp/t\\x1B[2J\\x1B]0;title\\x07\\r\\x9D\xc3\xa9.aqc\nCache Opened'
if [ "$(cat "$work/out")" != "$expected" ]; then
  echo "the monitor showed:"
  od -c "$work/out"
  exit 1
fi
echo "ok"
