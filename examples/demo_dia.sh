# A business day of terminal TERM0001 of company 00000001, sourced by
# demo.sh once the company has loaded its tables: sales approved and
# confirmed, a decline, a sale the host never answers, an undo, a
# cancellation, then a fleet card at the pump (card query, fuel product
# list, fuel sale) and a debit card with a chip (card query, chip sale),
# each told as an operator reads it and checked with expect.
# Uses demo.sh's drive, tool, sim, module, here, say, expect and show, and
# the helpers of demo_apoio.sh.

company=00000001
terminal=TERM0001
# A meal card of the company's second range (credit, PIN required).
card=6062825000000001
track="$card=3012101"
pinblock=0123456789ABCDEF

say "A business day: terminal $terminal of company $company sells"
# Three seconds for a host answer keep the timeout short.
"$tool" empresa cria "$company" --versao 272 --segundos 3 --layout 00000000 \
  --dias 30 --parcelas 12 >/dev/null
told "The company waits 3 seconds for a host answer (kovtool empresa cria ... --segundos 3)."
told "\$ kovsim host --tables examples/host --parts 3 --amount-code 51:51 &"
told "  answers as the issuer would: approves, and declines the amounts ending in 51."
# The module, started again, loads the company's tables once more (three
# 0800s) when the terminal opens; then come five messages of sales.
"$sim" host --tables "$here/host" --parts 3 --amount-code 51:51 --count 8 \
  --wait 30000 >"$drive/day_host1.out" 2>&1 &
hostpid=$!
until [ -S "$drive/kovra/mailslot/Kovra/Drivers/TX-25" ] || ! kill -0 "$hostpid" 2>/dev/null; do sleep 0.1; done
"$sim" pdv --send-hex 000001015445524d30303031303031000000000030303030303030310000 \
  --count 4 --wait 30000 >"$drive/day_open.out" 2>&1 &
openpid=$!
"$module" >"$drive/module3.out" 2>&1 &
modpid=$!
wait "$openpid" || true
told "The module is up again and terminal $terminal is open: \"$(display day_open.out)\"."
expect "the terminal open for the day" grep -q '"Terminal Aberto"' "$drive/day_open.out"

say "09:05 A stripe sale of 123,45, approved and confirmed by the PDV"
pdv 2 sale1.out --sale 12345 --track "$track" --pin "$pinblock" --auto-confirm --count 1 --wait 20000
read -r sale1_mmdd sale1_nsu <<<"$(logkey sale1.out)" || true
sale1_doc="$(block sale1.out document)"
told "The PDV showed \"$(display sale1.out)\", confirmed NSU $sale1_nsu of $sale1_mmdd"
told "(host document $sale1_doc), and printed the receipt:"
grep -E '^  (\||---)' "$drive/sale1.out" | cut -c1-72 | sed 's/^/   /' || true
expect "the first sale approved with its receipt" grep -q 'COMPROVANTE DE VENDA' "$drive/sale1.out"
expect "the first sale confirmed (state 4)" state_is "$sale1_mmdd" "$sale1_nsu" 4
told "Its record is in state $(state "$sale1_mmdd" "$sale1_nsu") (finished) and the host got its 0202."
expect "the 0202 for the first sale" eventually grep -q "^in 0202 .* 011=$sale1_nsu" "$drive"/day_host[12].out

say "10:30 A typed sale of 900,00 in 3 instalments, approved and confirmed"
pdv 3 sale2.out --sale 90000 --card "$card" --expiry 3012 --pin "$pinblock" --instalments 3 \
  --auto-confirm --count 1 --wait 20000
read -r sale2_mmdd sale2_nsu <<<"$(logkey sale2.out)" || true
told "The PDV showed \"$(display sale2.out)\"; NSU $sale2_nsu is in state $(state "$sale2_mmdd" "$sale2_nsu")."
expect "the instalment sale confirmed (state 4)" state_is "$sale2_mmdd" "$sale2_nsu" 4
expect "the 0202 for the instalment sale" eventually grep -q "^in 0202 .* 011=$sale2_nsu" "$drive"/day_host[12].out

say "11:15 A sale of 50,51 that the issuer declines"
pdv 4 decline.out --sale 5051 --track "$track" --pin "$pinblock" --auto-confirm --count 1 --wait 20000
decline_in="$(grep "^in 0200 " "$drive/day_host1.out" | tail -1)"
decline_nsu="$(field 011 <<<"$decline_in")"
decline_mmdd="$(field 013 <<<"$decline_in")"
told "The PDV showed \"$(display decline.out)\" (result $(result decline.out)), printed no receipt;"
told "record $decline_nsu is in state $(state "$decline_mmdd" "$decline_nsu") (finished, nothing to confirm)."
expect "the decline shown \"51 Excede Limite\" (51)" \
  test "$(display decline.out)/$(result decline.out)" = "51 Excede Limite/51"
expect "no receipt for the decline" test -z "$(grep 'receipt:' "$drive/decline.out")"
expect "the decline in state 4" state_is "$decline_mmdd" "$decline_nsu" 4

say "12:00 The host's link restarts and stays silent for the first message"
wait "$hostpid" 2>/dev/null || true
told "\$ kovsim host --tables examples/host --amount-code 51:51 --silent-next 1 &"
# Its authorisation codes and documents go on from 101, apart from the morning's.
# It reads nine messages: five of the afternoon's sales, then the fuel and
# the chip sale, each with its 0202.
"$sim" host --tables "$here/host" --amount-code 51:51 --silent-next 1 --count 9 \
  --first-auth 101 --first-document 101 \
  --wait 30000 >"$drive/day_host2.out" 2>&1 &
hostpid=$!
until grep -q '^host: reading' "$drive/day_host2.out" 2>/dev/null || ! kill -0 "$hostpid" 2>/dev/null; do sleep 0.1; done
told "A sale of 50,00 goes out: the module gives it the company's 3 seconds."
started=$(date +%s%N)
pdv 1 sale_silent.out --sale 5000 --track "$track" --pin "$pinblock" --count 1 --wait 20000
waited=$((($(date +%s%N) - started) / 100000000))
silent_in="$(grep "^in 0200 " "$drive/day_host2.out" | head -1)"
silent_nsu="$(field 011 <<<"$silent_in")"
silent_mmdd="$(field 013 <<<"$silent_in")"
told "The PDV showed \"$(display sale_silent.out)\" (result $(result sale_silent.out)) after $((waited / 10)).$((waited % 10)) s;"
told "record $silent_nsu of $silent_mmdd is in state $(state "$silent_mmdd" "$silent_nsu") (no usable answer),"
told "and the host got the 0420 undoing it: $(host_in 0420 | field 090 | cut -c1-10)."
expect "the silent sale shown \"Servico indisp.\" (131)" \
  test "$(display sale_silent.out)/$(result sale_silent.out)" = "Servico indisp./131"
expect "the silent sale in state 5" state_is "$silent_mmdd" "$silent_nsu" 5
expect "the 0420 for the silent sale" eventually grep -q "^in 0420 .* 090=0200$silent_nsu" "$drive"/day_host[12].out

say "14:00 A sale of 25,00 that the terminal undoes (its last transaction)"
pdv 5 sale3.out --sale 2500 --track "$track" --pin "$pinblock" --count 1 --wait 20000
read -r sale3_mmdd sale3_nsu <<<"$(logkey sale3.out)" || true
told "The PDV showed \"$(display sale3.out)\" for NSU $sale3_nsu, state $(state "$sale3_mmdd" "$sale3_nsu") (waiting for the PDV);"
pdv 6 undo.out --undo-last 5 --count 0 --wait 1000
expect "the undone sale in state 6" state_is "$sale3_mmdd" "$sale3_nsu" 6
told "the terminal undid it: state $(state "$sale3_mmdd" "$sale3_nsu") (undone) and the host got its 0420."
expect "the 0420 for the undone sale" eventually grep -q "^in 0420 .* 090=0200$sale3_nsu" "$drive"/day_host[12].out

say "16:40 The customer returns: the first sale (document $sale1_doc) is cancelled"
ddmm="${sale1_mmdd:2:2}${sale1_mmdd:0:2}"
pdv 7 cancel.out --sale 12345 --track "$track" --pin "$pinblock" --cancel "$sale1_doc" "$ddmm" \
  --count 1 --wait 20000
read -r cancel_mmdd cancel_nsu <<<"$(logkey cancel.out)" || true
cancel_in="$(host_in 0400 | head -1)"
told "The PDV showed \"$(display cancel.out)\"; the host got an 0400 naming the sale"
told "in field 90 ($(field 090 <<<"$cancel_in" | cut -c1-10)) and its document in field 125 ($(field 125 <<<"$cancel_in"));"
told "the cancellation $cancel_nsu is in state $(state "$cancel_mmdd" "$cancel_nsu"), the sale $sale1_nsu in state $(state "$sale1_mmdd" "$sale1_nsu") (cancelled)."
expect "the 0400 naming the first sale in field 90" \
  grep -q "^in 0400 .* 090=0200$sale1_nsu" "$drive"/day_host[12].out
expect "the first sale cancelled (state 135)" state_is "$sale1_mmdd" "$sale1_nsu" 135

# A fleet card of the company's fuel range (product 03, no PIN) and a debit
# card with a chip (product 01, service code 201) of its food application.
fleet_track=6062828000000001=3012101
chip_track=6062820000000001=3012201
chip_aid=A0000004941010
# The chip's data objects: cryptogram 9F26, its information 9F27 and the
# counter 9F36, then the card sequence number 5F34, which travels apart.
chip_data=9F260811223344556677889F2701809F36020001
# A part NAME "VALUE" of the decoded line that begins with LINE.
part() { sed -n "s/^ *$2.* $3 \"\\([^\"]*\\)\".*/\\1/p" "$drive/$1" | head -1; }
# The items of the fuel text, as kovsim pdv lists them.
fuel_items() { sed -n "s/^    fuel: \\($2\\)/\\1/p" "$drive/$1"; }
fuel_products() { grep -c '^    fuel product: ' "$drive/$1" || true; }
# A field of a host line whose value may hold spaces: up to the next field.
field_text() { sed -n "s/.* $1=//p" | sed 's/ [0-9][0-9][0-9]=.*//; s/ (.*)$//' | head -1; }

say "17:10 A fleet card at the pump: what the PDV may do with it"
told "The PDV asks about the card (card query, sub-type 21) for products 01 and 03:"
pdv 8 query_fleet.out --query fuel --track "$fleet_track" --products 01,03 --count 1 --wait 20000
told "  PIN: $(part query_fleet.out 'field 1' pin) (none), the questions to ask (id, label, -, -, length):"
fuel_items query_fleet.out 'PERG:.*' | sed 's/^/       /'
told "  the products it may sell:"
sed -n 's/^    fuel product: \([^,]*\),\([^,]*\),.*/       \1 \2/p' "$drive/query_fleet.out"
told "  the working-key field Q: index $(part query_fleet.out 'field Q:' key_index)," \
  "  cryptogram $(part query_fleet.out 'field Q:' cryptogram)," \
  "  check letters $(part query_fleet.out 'field Q:' check):" \
  "  the day's working key enciphered under the module's master key, never in clear."
expect "the fleet query's questions KM and Matricula" \
  test "$(fuel_items query_fleet.out 'PERG:.*' | paste -sd' ')" = "PERG:01,KM,0,1,6 PERG:02,Matricula,0,1,12"
expect "the fleet query's working-key field" \
  grep -Eq '^  field Q:.* key_index "[0-9]{2}" cryptogram "[0-9A-F]{16}"' "$drive/query_fleet.out"

say "17:12 The fuel products the company sells, in chunks"
pdv 9 fuel_list1.out --fuel-list --count 1 --wait 20000
cont="$(fuel_items fuel_list1.out 'CONT:.*' | sed 's/CONT://' | head -1)"
told "The first chunk holds $(fuel_products fuel_list1.out) products and CONT:$cont, where the next starts:"
sed -n 's/^    fuel product: //p' "$drive/fuel_list1.out" | head -3 | sed 's/^/     /'
told "  ..."
pdv 10 fuel_list2.out --fuel-list --cont "${cont:-0}" --count 1 --wait 20000
cont2="$(fuel_items fuel_list2.out 'CONT:.*' | sed 's/CONT://')"
told "The second (--cont $cont) holds the other $(fuel_products fuel_list2.out) and CONT:$cont2."
expect "the fuel list's first chunk with its continuation" test "${cont:-0}" -gt 0
expect "the fuel list's 60 products in two chunks" \
  test "$(($(fuel_products fuel_list1.out) + $(fuel_products fuel_list2.out)))" = 60

say "17:15 A fuel sale of 150,00: odometer 45210 km, driver 1234, two products"
pdv 11 fuel_sale.out --fuel-sale 15000 --track "$fleet_track" --km 45210 --matricula 1234 \
  --products 01:100:7,03:300:9 --auto-confirm --count 1 --wait 20000
read -r fuel_mmdd fuel_nsu <<<"$(logkey fuel_sale.out)" || true
told "The PDV showed \"$(display fuel_sale.out)\" (code $(block fuel_sale.out code))" \
  "for NSU $fuel_nsu and confirmed it."
expect "the fuel sale's 0200" eventually grep -q "^in 0200 .* 011=$fuel_nsu" "$drive/day_host2.out"
fuel_in="$(grep "^in 0200 .* 011=$fuel_nsu" "$drive/day_host2.out" | head -1)"
fuel_62="$(field_text 062 <<<"$fuel_in")"
told "The host's 0200 (processing code $(field 003 <<<"$fuel_in")) carries in field 62 the"
told "administrative item, the odometer, the driver and the products (code, value 3, value 4):"
told "  \"$fuel_62\""
# The products' part (after the third '@'): 26 characters each.
tr '@' '\n' <<<"$fuel_62" | sed -n '4s/.\{26\}/&\n/gp' \
  | sed -n 's/^\(..\)\(.\{12\}\)\(.\{12\}\)$/     product \1: \2 \3/p'
expect "the fuel sale approved" test "$(block fuel_sale.out code)" = 00
expect "the odometer and driver in field 62" grep -q "^in 0200 .*@045210@000000001234@" "$drive/day_host2.out"
expect "the two products in field 62" test -n \
  "$(grep -F 01000000000100000000000007 <<<"$fuel_62" | grep -F 03000000000300000000000009)"
expect "the fuel sale confirmed (state 4)" state_is "$fuel_mmdd" "$fuel_nsu" 4
expect "the 0202 for the fuel sale" eventually grep -q "^in 0202 .* 011=$fuel_nsu" "$drive/day_host2.out"
told "Its record is in state $(state "$fuel_mmdd" "$fuel_nsu") (finished) and the host got its 0202."

say "17:40 A debit card with a chip: the card query, then a chip sale of 25,00"
pdv 12 query_chip.out --query debit --track "$chip_track" --aid "$chip_aid" --chip --count 1 --wait 20000
told "The PDV learns: chip card $(part query_chip.out 'field 1' chip)," \
  "  PIN $(part query_chip.out 'field 1' pin) (asked)," \
  "  $(fuel_items query_chip.out 'DPCHIP:.*') (send the chip data), and in field R the chip parameters" \
  "  of AID $chip_aid: key type $(part query_chip.out 'field R:' key_type), the tags to read" \
  "  $(sed -n 's/^    tags "\([^"]*\)".*/\1/p' "$drive/query_chip.out")."
expect "the chip query's chip mark and R field" \
  test "$(part query_chip.out 'field 1' chip)/$(fuel_items query_chip.out 'DPCHIP:.*')/$(
    part query_chip.out 'field R:' kind)" = "1/DPCHIP:2/21"
pdv 13 chip_sale.out --debit 2500 --track "$chip_track" --pin "$pinblock" \
  --chip-data "${chip_data}5F340101" --chip-outcome 00 --pan-seq 01 --auto-confirm --count 1 --wait 20000
read -r chip_mmdd chip_nsu <<<"$(logkey chip_sale.out)" || true
expect "the chip sale's 0200" eventually grep -q "^in 0200 .* 011=$chip_nsu" "$drive/day_host2.out"
chip_in="$(grep "^in 0200 .* 011=$chip_nsu" "$drive/day_host2.out" | head -1)"
told "The host's 0200: entry mode $(field 022 <<<"$chip_in")," \
  "  card sequence number $(field 023 <<<"$chip_in")," \
  "  field 55 $(field 055 <<<"$chip_in")."
told "The PDV showed \"$(display chip_sale.out)\" for NSU $chip_nsu; the reply's R field: code" \
  "  $(part chip_sale.out 'field R (chip answer):' code), the issuer's chip data" \
  "  $(sed -n 's/^    chip data "\([^"]*\)".*/\1/p' "$drive/chip_sale.out") (field 55 of the 0210)."
expect "field 55 in the chip sale's 0200" test "$(field 055 <<<"$chip_in")" = "$chip_data"
expect "the chip sale approved with its R field" \
  test "$(block chip_sale.out code)/$(part chip_sale.out 'field R (chip answer):' code)" = 00/00
expect "the chip sale confirmed (state 4)" state_is "$chip_mmdd" "$chip_nsu" 4
expect "the 0202 for the chip sale" eventually grep -q "^in 0202 .* 011=$chip_nsu" "$drive/day_host2.out"
told "The PDV confirmed it: state $(state "$chip_mmdd" "$chip_nsu") (finished) and the host got its 0202."
# The afternoon link ends once it has read its nine messages; the module
# goes on for the parts after this one.
wait "$hostpid" 2>/dev/null || true
hostpid=""
