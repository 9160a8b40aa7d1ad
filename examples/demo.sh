#!/usr/bin/env bash
# The demonstration: a sandbox drive made from examples/drive/, what the
# module's tools read, a company's first table load, then a business day
# (the examples/demo_*.sh parts: a second company, the sales, the PDV's
# word by date and NSU, the host's 0600, a crash and restart, the closing
# with the day report), told in words a switch operator reads.
#   examples/demo.sh BUILD_DIR     (KOVDEMO_KEEP=1 keeps the sandbox drive)
set -euo pipefail
build="$(cd "$1" && pwd)"
tool="$build/tools/kovtool/kovtool"
sim="$build/tools/kovsim/kovsim"
module="$build/src/kovtiquetal/kovtiquetal"
here="$(cd "$(dirname "$0")" && pwd)"

drive="$(mktemp -d /tmp/kovdemo.XXXXXX)"
modpid=""
hostpid=""
cleanup() {
  [ -n "$modpid" ] && kill "$modpid" 2>/dev/null || true
  [ -n "$hostpid" ] && kill "$hostpid" 2>/dev/null || true
  [ -n "${KOVDEMO_KEEP:-}" ] || rm -rf "$drive"
}
trap cleanup EXIT
# Ctrl-C or a stop ends the demonstration (and, through cleanup, the
# processes it started) instead of going on without the module.
trap 'exit 130' INT TERM
cp -r "$here/drive/." "$drive/"
# Key files must be readable by their owner only, in directories only the
# owner may write; git does not keep modes.
find "$drive" -name '*.key' -exec chmod 600 {} +
find "$drive" -name '*.key' -exec dirname {} + | sort -u | xargs chmod go-w
mkdir -p "$drive/kovra/bin"
export KOVRA_DRIVE="$drive"
cd "$drive/kovra/bin"

say() { printf '\n== %s\n' "$1"; }
# A step that must have happened: the demonstration goes on, and ends
# non-zero naming what did not happen.
missing=()
expect() { local what="$1"; shift; "$@" >/dev/null 2>&1 || missing+=("$what"); }
show() { printf '   $ kovtool %s\n' "$*"; "$tool" "$@" 2>&1 | sed 's/^/     /' || true; }

say "Sandbox drive $drive (working directory kovra/bin)"

say "Amounts as the receipts print them"
for v in 1 101 12345 1500100 123456789012; do
  printf '   %14s cents  %-18s %s\n' "$v" "$("$tool" valor "$v")" "$("$tool" extenso "$v")"
done

say "Two spellings of one directory reach the same file"
mkdir -p "$drive/kovra/config/empresas"
show path '/kovra/Config/Empresas/x'
show path '\kovra\config\empresas\x'

say "Configuration read and written through the ini cache"
show ini set '\kovra\config\kovracfg.ini' Tiquetal BloqueioDaCargaTabela 0
show ini int '../config/kovracfg.ini' Tiquetal BloqueioDaCargaTabela 9
show ini sections /kovra/./config/bandeiras.ini

say "Product database and card brands"
show prod cria
show prod codigo 001
show prod dados 050
show bandeira credito 4512345678901234
show bandeira debito 6062821234567890
show multibandeira 00000001 002

say "Link scrambling: the key table an operator compares with the switch"
"$tool" link table | cut -c1-64 | sed 's/^/   table starts /'
show link scramble 3032303030303030

say "A host sale request (0200) decoded"
show iso encode 0200 003=003000 004=000000012345 011=000001 041=TERM0001
hex="$("$tool" iso encode 0200 003=003000 004=000000012345 011=000001 041=TERM0001 2>/dev/null || true)"
[ -n "$hex" ] && show iso decode "$hex"

if [ -x "$module" ] && [ -x "$sim" ]; then
  say "The module process on its queues"
  echo "   The switch starts the module as a service: working directory"
  echo "   $drive/kovra/bin and KOVRA_DRIVE=$drive (the drive root),"
  echo "   \$ cd \$KOVRA_DRIVE/kovra/bin && KOVTRACE=ON kovtiquetal &"
  echo "   and so does every start below; its queues are under \$KOVRA_DRIVE/kovra/mailslot."
  KOVTRACE=ON "$module" >"$drive/module.out" 2>&1 &
  modpid=$!
  echo "   A PDV closes its terminal (sub-type 2, answered):"
  "$sim" pdv --close --terminal TERM0001 --company 00000001 --subtype 2 --count 2 --wait 5000 2>&1 \
    | sed 's/^/     /' || true
  echo "   A PDV sends a message of an unknown type 3 (never answered):"
  "$sim" pdv --send-hex 000003005445524d30303031303031000000000030303030303030310000 --count 0 --wait 500 2>&1 \
    | sed 's/^/     /' || true
  echo "   The host drivers deliver a message to the module:"
  "$sim" drivers --inject-hex 30383130 --wait 500 2>&1 | sed 's/^/     /' || true
  sleep 0.5
  kill -TERM "$modpid" 2>/dev/null || true
  wait "$modpid" 2>/dev/null && echo "   module stopped on SIGTERM with status 0" || echo "   module stopped with status $?"
  modpid=""
  say "What the module printed on its console (KOVTRACE=ON)"
  grep -E 'Erro Consistencia|RxHost|DEBUG|MSG PDV' "$drive/module.out" | cut -c1-100 | sed 's/^/     /' || true
  say "Operator messages the module spooled"
  show msglog
  say "Audit trail"
  # kovtool takes paths as the system spells them, under the drive root.
  for f in "$drive"/kovra/audit/*; do [ -f "$f" ] && show audit read "/kovra/audit/${f##*/}"; done

  say "A company comes to life: 00000001 opens its first terminal"
  # The company's tables come from its first load: the sandbox starts
  # without the establishment file that the example drive ships.
  rm -f "$drive/kovra/config/tiquetal/00000001/tiquetal.ini"
  echo "   The host drivers, with the Tiquetal host's tables for establishment"
  echo "   000000000000001 cut into three parts:"
  echo "   \$ kovsim host --tables examples/host --parts 3 &"
  "$sim" host --tables "$here/host" --parts 3 --count 3 --wait 30000 >"$drive/host.out" 2>&1 &
  hostpid=$!
  until [ -S "$drive/kovra/mailslot/Kovra/Drivers/TX-25" ] || ! kill -0 "$hostpid" 2>/dev/null; do sleep 0.1; done
  KOVTRACE=ON "$module" >"$drive/module2.out" 2>&1 &
  modpid=$!
  echo "   A PDV opens terminal TERM0001 of company 00000001 (type 1, sub-type 1);"
  echo "   the PDV side gets the service announcement, the open's reply and, once"
  echo "   the load has ended, the company's card ranges:"
  "$sim" pdv --send-hex 000001015445524d30303031303031000000000030303030303030310000 \
    --count 3 --wait 30000 >"$drive/pdv.out" 2>&1 || true
  sed 's/^/     /' "$drive/pdv.out"
  wait "$hostpid" 2>/dev/null || true
  hostpid=""
  echo "   The module and the host: an 0800 for each part, field 3 asking for the"
  echo "   part after the one answered; the last 0810 says 960000:"
  awk '/^(in|out) / { l = "     " $1 " " $2; n = "";
         for (i = 3; i <= NF; i++) {
           if ($i ~ /^(003|011|039|047)=/) l = l " " $i;
           if ($i ~ /^063=/) l = l " 063=(" length($i) - 4 " characters)";
           if ($i ~ /^\(/) n = substr($0, index($0, $i)) }
         print l (n != "" ? " " n : "") }' "$drive/host.out"
  kill -TERM "$modpid" 2>/dev/null || true
  wait "$modpid" 2>/dev/null || true
  modpid=""
  expect "the open answered \"Terminal Aberto\"" grep -q '"Terminal Aberto"' "$drive/pdv.out"
  expect "three 0800s answered" test "$(grep -c '^out 0810 ' "$drive/host.out")" = 3
  expect "the last part marked 960000" grep -q '^out 0810 .* 003=960000 .* 039=00' "$drive/host.out"
  expect "the company's ranges on the PDV side" grep -q '"606282000-606282499"' "$drive/pdv.out"

  say "The tables the company now has, as the module reads them"
  expect "the establishment file" test -f "$drive/kovra/config/tiquetal/00000001/tiquetal.ini"
  show ini get '\kovra\config\tiquetal\00000001\tiquetal.ini' Geral DataUltimaInicializacao
  show empresa 00000001 | cut -c1-110
  expect "kovtool empresa 00000001 consistent" "$tool" empresa 00000001

  say "The EMV table generated for the PDVs of the company"
  expect "the EMV table" test -f "$drive/kovra/config/empresas/00000001/TAB_0077.EMV"
  show emv 00000001 | cut -c1-110
else
  say "Not there yet: the module process and the switch stand-ins (kovsim)."
fi

say "Transaction numbers (NSU) and their slots in the day files"
show log nsu --slot 1 --day 5
show log nsu 050001
show log nsu --slot 90000 --day 5

if [ -x "$module" ] && [ -x "$sim" ]; then
  # One part a file, in the order of the day; each leaves the module and the
  # host as the next expects them (see each file's head).
  for part in apoio empresa2 dia documento 0600 queda fecho; do
    # shellcheck source=/dev/null
    . "$here/demo_$part.sh"
  done
fi

if [ "${#missing[@]}" -gt 0 ]; then
  printf '\n!! Did not happen:\n' >&2
  printf '   %s\n' "${missing[@]}" >&2
  exit 1
fi
