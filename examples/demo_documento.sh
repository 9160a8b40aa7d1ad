# The PDV's word by date and NSU, sourced by demo.sh after demo_dia.sh with
# the module still running: two sales left waiting for the PDV, then one
# confirmed and one undone by naming their day and NSU.
# Uses demo.sh's drive, tool, sim, here, say, expect and the helpers of
# demo_apoio.sh, and demo_dia.sh's company, terminal, track and pinblock.

say "18:00 Two sales that wait for the PDV's word, given later by date and NSU"
told "\$ kovsim host --tables examples/host --first-auth 201 --first-document 201 &"
# The two sales' 0200s, the confirmation's 0202 and the undo's 0420.
start_host doc_host.out --tables "$here/host" --count 4 --first-auth 201 --first-document 201 \
  --wait 30000
pdv 14 doc_sale1.out --sale 3000 --track "$track" --pin "$pinblock" --count 1 --wait 20000
read -r doc1_mmdd doc1_nsu <<<"$(logkey doc_sale1.out)" || true
pdv 15 doc_sale2.out --sale 4000 --track "$track" --pin "$pinblock" --count 1 --wait 20000
read -r doc2_mmdd doc2_nsu <<<"$(logkey doc_sale2.out)" || true
told "Sales of 30,00 (NSU $doc1_nsu) and 40,00 (NSU $doc2_nsu): the PDV showed" \
  "\"$(display doc_sale1.out)\" and \"$(display doc_sale2.out)\"; both wait, in states" \
  "$(state "$doc1_mmdd" "$doc1_nsu") and $(state "$doc2_mmdd" "$doc2_nsu") (approved, waiting for the PDV)."
expect "the first sale by document waiting (state 2)" state_is "$doc1_mmdd" "$doc1_nsu" 2
told "\$ kovsim pdv ... --confirm-doc $doc1_mmdd $doc1_nsu"
pdv 16 doc_confirm.out --confirm-doc "$doc1_mmdd" "$doc1_nsu" --count 0 --wait 1000
expect "the sale confirmed by date and NSU (state 132)" state_is "$doc1_mmdd" "$doc1_nsu" 132
told "  NSU $doc1_nsu is in state $(state "$doc1_mmdd" "$doc1_nsu") (confirmed by date and NSU)."
told "\$ kovsim pdv ... --undo-doc $doc2_mmdd $doc2_nsu"
pdv 17 doc_undo.out --undo-doc "$doc2_mmdd" "$doc2_nsu" --count 0 --wait 1000
expect "the sale undone by date and NSU (state 134)" state_is "$doc2_mmdd" "$doc2_nsu" 134
told "  NSU $doc2_nsu is in state $(state "$doc2_mmdd" "$doc2_nsu") (undone by date and NSU)."
expect "the 0202 for the sale confirmed by document" \
  eventually grep -q "^in 0202 .* 011=$doc1_nsu" "$drive/doc_host.out"
expect "the 0420 for the sale undone by document" \
  eventually grep -q "^in 0420 .* 090=0200$doc2_nsu" "$drive/doc_host.out"
told "The host got the 0202 for $doc1_nsu and the 0420 undoing $doc2_nsu."
wait "$hostpid" 2>/dev/null || true
hostpid=""
