# The helpers of the business day's parts (demo_empresa2.sh, demo_dia.sh and
# the parts after it), sourced by demo.sh: a PDV of the terminal in
# $terminal of company $company, what its replies showed, the state of a log
# record, the host's lines.
# Uses demo.sh's drive, tool, sim, module and say.

# kovsim pdv as the terminal, with its SeqPdv, output kept in a file.
pdv() {
  local seq="$1" out="$2"
  shift 2
  "$sim" pdv --terminal "$terminal" --company "$company" --seq "$seq" "$@" \
    >"$drive/$out" 2>&1 || true
}
# What the PDV's display showed (field D of the reply).
display() { sed -n 's/^  field D ([0-9]* bytes): "\(.*[^ ]\) *"$/\1/p' "$drive/$1" | head -1; }
# The reply's result code (the header's type byte).
result() { sed -n 's/^  header: format [0-9]*, type \([0-9]*\),.*/\1/p' "$drive/$1" | head -1; }
# "MMDD NSU" of the log key Z of the reply.
logkey() { sed -n 's/^  field Z: date "\([0-9]*\)" nsu "\([0-9]*\)".*/\1 \2/p' "$drive/$1" | head -1; }
# A field of the result block H.
block() { sed -n "s/^  field H:.* $2 \"\\([^\"]*\\)\".*/\\1/p" "$drive/$1" | head -1; }
# The state of a log record as kovtool reads it.
state() {
  "$tool" log show "$2" "$1" --company "$company" 2>/dev/null | awk '$1 == "Estado" { print $2 }'
}
# Waits up to 10 s for a record to reach a state (a confirmation is the
# PDV's last word: nothing answers it).
state_is() {
  local i
  for i in $(seq 100); do
    [ "$(state "$1" "$2")" = "$3" ] && return 0
    sleep 0.1
  done
  return 1
}
# The host's lines for messages of a type that it received ("in").
host_in() { cat "$drive"/day_host[12].out | grep "^in $1 " || true; }
# A field NNN of a host line.
field() { tr ' ' '\n' | sed -n "s/^$1=//p" | head -1; }
told() { printf '   %s\n' "$@"; }
# Runs a check until it passes, for up to 10 s.
eventually() {
  local i
  for i in $(seq 100); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Starts the module as the switch starts it: working directory kovra/bin of
# the drive, KOVRA_DRIVE the drive root (demo.sh is there, with it exported).
start_module() {
  "$module" >"$drive/$1" 2>&1 &
  modpid=$!
}
# Starts kovsim host with its output in a file and waits until it reads.
start_host() {
  local out="$1"
  shift
  "$sim" host "$@" >"$drive/$out" 2>&1 &
  hostpid=$!
  until grep -q '^host: reading' "$drive/$out" 2>/dev/null || ! kill -0 "$hostpid" 2>/dev/null; do
    sleep 0.1
  done
}
