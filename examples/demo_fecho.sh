# Closing the day, sourced last by demo.sh: the host's ledgers, the day's
# log read back with kovtool log dump, the day report written with kovtool
# relatorio, and the summary of the day computed from the log and held
# against the report's own figures (demo_resumo.py).
# Uses demo.sh's drive, tool, here, say, expect and the helpers of
# demo_apoio.sh, and demo_dia.sh's sale1_mmdd and cancel_nsu.

say "Closing the day: the host's ledgers (morning link, then afternoon link)"
wait "$hostpid" 2>/dev/null || true
hostpid=""
kill -TERM "$modpid" 2>/dev/null || true
wait "$modpid" 2>/dev/null || true
modpid=""
told "type NSU    amount       code auth   document  state      confirmed undone cancelled by"
for h in 1 2; do
  grep '^ledger ' "$drive/day_host$h.out" | awk '{
    printf "   %s %s %s %-4s %-6s %-9s %-10s %9s %6s %s\n", $2, $4, $8, $10, $12, $14, $15, $17, $19,
           ($20 == "cancelled" ? $22 : "") }'
done
told "Each run of the host keeps its own ledger: the morning's sale $sale1_nsu was cancelled" \
  "in the afternoon, by $cancel_nsu."
expect "the ledgers" grep -q '^ledger ' "$drive/day_host1.out" "$drive/day_host2.out"

say "Closing the day: the module's log of $sale1_mmdd, records per state"
logfile="$(find "$drive/kovra/log" -name "LOG_$sale1_mmdd.*" | head -1)"
expect "the day's log file" test -n "$logfile"
if [ -n "$logfile" ]; then
  # kovtool log dump: slot, NSU, state, transaction code, company, terminal,
  # amount (blank for the table loads' 0800s), card masked, code, ...
  "$tool" log dump "/kovra/log/${logfile##*/}" 2>/dev/null | awk '
    BEGIN { m[1] = "sent"; m[2] = "approved, waiting for the PDV"; m[4] = "finished";
            m[5] = "no usable answer"; m[6] = "undone"; m[132] = "confirmed by date and NSU";
            m[134] = "undone by date and NSU"; m[135] = "cancelled original" }
    { k = (substr($0, 41, 12) ~ /[0-9]/ ? "sales" : "opens and table loads"); n[$3 " " k]++ }
    END { for (x in n) { split(x, p, " "); printf "   state %3s %-30s %2d %s\n", p[1], "(" m[p[1]] "):", n[x], substr(x, length(p[1]) + 2) } }' \
    | sort -k2n
fi

say "The day's log read back: kovtool log dump (slot, NSU, state, transaction code,"
told "company, terminal, amount, card masked, code, host document, date, time), a few lines:"
if [ -n "$logfile" ]; then
  dump_lines="$("$tool" log dump "/kovra/log/${logfile##*/}" 2>/dev/null || true)"
  told "\$ kovtool log dump /kovra/log/${logfile##*/}"
  # The first open and load, company 00000002's day, and the day's last lines.
  { head -2 <<<"$dump_lines"; echo "   ..."; grep ' 00000002 ' <<<"$dump_lines"; echo "   ..."
    tail -5 <<<"$dump_lines"; } | sed 's/^/     /'
  expect "company 00000002's sale in the log" grep -q " 00000002 TERM0201 " <<<"$dump_lines"
fi

say "The day report"
told "\$ kovtool relatorio $sale1_mmdd"
"$tool" relatorio "$sale1_mmdd" >"$drive/relatorio.txt" 2>&1 || true
sed 's/^/     /' "$drive/relatorio.txt"
report="$(grep -o '/[^ ]*\.html' "$drive/relatorio.txt" | head -1)"
told "The page is $report" \
  "(the sandbox drive goes when the demonstration ends; KOVDEMO_KEEP=1 keeps it)."
expect "the day report written" test -s "$report"
expect "the day report's charts" grep -q '<svg' "$report"

say "The day's summary, from the log, held against kovtool relatorio --json"
"$tool" relatorio "$sale1_mmdd" --json >"$drive/relatorio.json" 2>/dev/null || true
: >"$drive/dump.jsonl"
# Every primary day file: the log root's and each company's under empresas.
while IFS= read -r f; do
  "$tool" log dump "$f" --json >>"$drive/dump.jsonl" 2>/dev/null || true
done < <(find "$drive/kovra/log" -type f -iname "LOG_$sale1_mmdd.*" | sort)
if python3 "$here/demo_resumo.py" "$drive/relatorio.json" "$drive/dump.jsonl"; then
  told "The summary above equals the figures of kovtool relatorio --json for $sale1_mmdd."
else
  missing+=("the summary from the log equal to kovtool relatorio --json")
fi
