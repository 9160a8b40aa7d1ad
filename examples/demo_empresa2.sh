# A second company comes to life, sourced by demo.sh before the business
# day of demo_dia.sh: company 00000002 (establishment 000000000000002) gets
# its configuration record and its establishment code, the host serves its
# own tables (examples/host/tabelas_000000000000002.txt), its first terminal
# opens, which loads them, and it makes a sale.
# Uses demo.sh's drive, tool, sim, module, here, say, expect and show, and
# the helpers of demo_apoio.sh.

company=00000002
terminal=TERM0201
# A meal card (credit, PIN required) in the company's second range.
track=6062825000000002=3012101
pinblock=0123456789ABCDEF

say "08:00 A second company comes to life: $company, establishment 000000000000002"
"$tool" empresa cria "$company" --versao 272 --segundos 3 --layout 00000000 \
  --dias 30 --parcelas 6 >/dev/null
"$tool" ini set '\kovra\config\Tiquetal.ini' "$company" CodigoEstabelecimento 000000000000002
told "\$ kovtool empresa cria $company --versao 272 --segundos 3 ...   (its configuration record)" \
  "\$ kovtool ini set '\\kovra\\config\\Tiquetal.ini' $company CodigoEstabelecimento 000000000000002"
told "\$ kovsim host --tables examples/host --parts 2 &" \
  "  serves each establishment its own file: tabelas_000000000000002.txt for this one."
# Two 0800s for the load, then the sale's 0200 and its 0202.
start_host emp2_host.out --tables "$here/host" --parts 2 --count 4 --wait 30000
told "The switch starts the module (working directory $drive/kovra/bin," \
  "KOVRA_DRIVE=$KOVRA_DRIVE): \$ kovtiquetal &"
start_module module_emp2.out
told "A PDV opens terminal $terminal of company $company; the company has no tables yet,"
told "so the module loads them from the host before it answers the open:"
# The open request: type 1, sub-type 1, terminal TERM0201, company 00000002.
"$sim" pdv --send-hex 000001015445524d30323031303031000000000030303030303030320000 \
  --count 3 --wait 30000 >"$drive/emp2_open.out" 2>&1 || true
told "  the PDV saw \"$(display emp2_open.out)\" and the company's card ranges:" \
  "  $(grep -o '"606282[0-9-]*"' "$drive/emp2_open.out" | paste -sd' ')"
expect "company $company's terminal open" grep -q '"Terminal Aberto"' "$drive/emp2_open.out"
expect "company $company's two ranges on the PDV side" \
  test "$(grep -o '"606282[0-9-]*"' "$drive/emp2_open.out" | paste -sd' ')" = \
  '"606282000-606282499" "606282500-606282799"'
eventually grep -q '^out 0810 .* 003=960000 ' "$drive/emp2_host.out" || true
told "The host answered the module's 0800s for establishment 000000000000002:"
grep -E '^(in|out) 08[01]0 ' "$drive/emp2_host.out" | tr ' ' '\n' \
  | awk '/^(in|out)$/ { if (l != "") print l; l = "     " $0; next }
         /^08[01]0$/ { l = l " " $0 } /^(003|039|042|047)=/ { l = l " " $0 }
         END { if (l != "") print l }'
expect "company $company's tables in two parts" \
  test "$(grep -c '^out 0810 .* 042=000000000000002' "$drive/emp2_host.out")" = 2
expect "company $company's establishment file" \
  test -f "$drive/kovra/config/tiquetal/$company/tiquetal.ini"
told "What the module now reads for the company (kovtool empresa $company, in part):"
"$tool" empresa "$company" 2>&1 | grep -E '^(registration|CodigoEstabelecimento|VersaoTabela|Range_|Produto_|NumeroAid|consistency)' \
  | cut -c1-100 | sed 's/^/     /' || true
expect "kovtool empresa $company consistent" "$tool" empresa "$company"

say "08:20 Terminal $terminal of company $company: a meal of 42,50, approved and confirmed"
pdv 2 emp2_sale.out --sale 4250 --track "$track" --pin "$pinblock" --auto-confirm --count 1 --wait 20000
read -r emp2_mmdd emp2_nsu <<<"$(logkey emp2_sale.out)" || true
told "The PDV showed \"$(display emp2_sale.out)\" and confirmed NSU $emp2_nsu of $emp2_mmdd;" \
  "its record is in state $(state "$emp2_mmdd" "$emp2_nsu") (finished), company $company's first sale."
expect "company $company's sale confirmed (state 4)" state_is "$emp2_mmdd" "$emp2_nsu" 4
expect "the 0202 for company $company's sale" \
  eventually grep -q "^in 0202 .* 011=$emp2_nsu" "$drive/emp2_host.out"
wait "$hostpid" 2>/dev/null || true
hostpid=""
kill -TERM "$modpid" 2>/dev/null || true
wait "$modpid" 2>/dev/null || true
modpid=""
