# The module killed in the middle of a sale and started again, sourced by
# demo.sh after demo_0600.sh with the module still running: the host stays
# silent on a sale, the module is killed (SIGKILL) while the sale waits for
# its answer, and at its next start it marks the record it left in state 1
# (sent) as state 6 (to be undone).  A sale afterwards shows it serving
# again.
# Uses demo.sh's drive, tool, sim, here, say, expect and the helpers of
# demo_apoio.sh, and demo_dia.sh's company, terminal, track and pinblock.

say "19:00 The module is killed in the middle of a sale, and started again"
told "\$ kovsim host --tables examples/host --parts 3 --silent-next 1 --first-auth 301 &"
# The silent sale's 0200; after the restart the company's tables load again
# (three 0800s) with the next sale's 0200 and its 0202.
start_host crash_host.out --tables "$here/host" --parts 3 --silent-next 1 --count 6 \
  --first-auth 301 --first-document 301 --wait 30000
pdv 18 crash_sale.out --sale 7000 --track "$track" --pin "$pinblock" --count 1 --wait 5000 &
crash_pdv=$!
eventually grep -q '^in 0200 ' "$drive/crash_host.out" || true
# (The shell's own "Killed" notice is left out: the demo tells it.)
{ kill -KILL "$modpid"; wait "$modpid"; } 2>/dev/null || true
modpid=""
crash_in="$(grep '^in 0200 ' "$drive/crash_host.out" | head -1)"
crash_nsu="$(field 011 <<<"$crash_in")"
crash_mmdd="$(field 013 <<<"$crash_in")"
told "A sale of 70,00 (NSU $crash_nsu) went to the host, which stays silent; while the module" \
  "waits for the answer it is killed: \$ kill -KILL <pid of kovtiquetal>"
wait "$crash_pdv" 2>/dev/null || true
told "The PDV got no answer. The record as the module left it:"
show log show "$crash_nsu" "$crash_mmdd" --company "$company" | grep -E '^ *(Nsu|Estado|Valor|CodResposta) '
expect "the killed sale left in state 1" test "$(state "$crash_mmdd" "$crash_nsu")" = 1
told "The switch starts the module again (working directory kovra/bin, same KOVRA_DRIVE):"
start_module module_restart.out
told "at its start it marks the records left in state 1 as to be undone:"
expect "the killed sale recovered in state 6" state_is "$crash_mmdd" "$crash_nsu" 6
show log show "$crash_nsu" "$crash_mmdd" --company "$company" | grep -E '^ *(Nsu|Estado|Valor|CodResposta) '
told "State 1 -> $(state "$crash_mmdd" "$crash_nsu"): the operator's table of the day report lists it."
# The restarted module greets the PDV side (services), sends the company's
# ranges when it registers the company and again after the load, and
# answers the sale it held during the load.
pdv 19 after_crash.out --sale 1500 --track "$track" --pin "$pinblock" --auto-confirm --count 4 --wait 30000
read -r after_mmdd after_nsu <<<"$(logkey after_crash.out)" || true
told "The next sale, 15,00: the module loads the company's tables again (three 0800s)," \
  "the PDV showed \"$(display after_crash.out)\" and confirmed NSU $after_nsu (state $(state "$after_mmdd" "$after_nsu"))."
expect "the sale after the restart confirmed (state 4)" state_is "$after_mmdd" "$after_nsu" 4
wait "$hostpid" 2>/dev/null || true
hostpid=""
kill -TERM "$modpid" 2>/dev/null || true
wait "$modpid" 2>/dev/null || true
modpid=""
