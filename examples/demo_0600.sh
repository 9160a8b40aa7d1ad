# The host asks, sourced by demo.sh after demo_documento.sh with the module
# still running: kovsim host sends 0600s about three of the day's
# transactions of establishment 000000000000001 and the module answers each
# with a 0610 whose field 39 tells the transaction's state.
# Uses demo.sh's drive, sim, here, say, expect and the helpers of
# demo_apoio.sh, and the NSUs of demo_dia.sh and demo_documento.sh.

say "18:30 The host asks about three transactions (0600), the module answers (0610)"
told "\$ kovsim host --send-0600 $decline_nsu:$decline_mmdd --send-0600 $doc1_nsu:$doc1_mmdd" \
  "    --send-0600 $sale1_nsu:$sale1_mmdd &"
start_host ask_host.out --tables "$here/host" --count 3 --wait 30000 \
  --send-0600 "$decline_nsu:$decline_mmdd" --send-0600 "$doc1_nsu:$doc1_mmdd" \
  --send-0600 "$sale1_nsu:$sale1_mmdd"
wait "$hostpid" 2>/dev/null || true
hostpid=""
# The answer code of the 0610 that echoes NSU $1 in field 125.
answer_0610() { grep "^in 0610 .* 125=0*$1 " "$drive/ask_host.out" | field 039; }
told "NSU $decline_nsu (declined):              field 39 \"$(answer_0610 "$decline_nsu")\", the host's own decline" \
  "NSU $doc1_nsu (confirmed by document):  field 39 \"$(answer_0610 "$doc1_nsu")\"" \
  "NSU $sale1_nsu (cancelled):              field 39 \"$(answer_0610 "$sale1_nsu")\", undone or cancelled"
expect "the 0610 for the declined sale says 51" test "$(answer_0610 "$decline_nsu")" = 51
expect "the 0610 for the sale confirmed by document says 00" test "$(answer_0610 "$doc1_nsu")" = 00
expect "the 0610 for the cancelled sale says 86" test "$(answer_0610 "$sale1_nsu")" = 86
