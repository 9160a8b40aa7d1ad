#!/usr/bin/env python3
"""The day's summary of the demonstration, computed from the transaction log
as `kovtool log dump --json` reads it (one object a line, every day file of
every company), printed as a table of transactions by final state and by
host response code, then held against the figures of `kovtool relatorio
--json` for the same day.  Exit 0 when they agree, 1 naming every figure
that differs.

    demo_resumo.py RELATORIO_JSON DUMP_JSONL...
"""
import json
import sys

STATES = {1: "sent, no answer seen", 2: "approved, waiting for the PDV",
          4: "finished", 5: "no usable answer (timed out)", 6: "to be undone",
          132: "confirmed by date and NSU", 134: "undone by date and NSU",
          135: "cancelled original"}


def financial(cod_trn):
    # Purchases, cancellations and queries: transaction codes 0x10 to 0x3F.
    return 1 <= (cod_trn >> 4) & 0x0F <= 3


def from_log(paths):
    states, codes, admin, total = {}, {}, 0, 0
    for path in paths:
        with open(path, encoding="utf-8") as f:
            for line in f:
                if not line.strip():
                    continue
                r = json.loads(line)["principal"]
                if not financial(r["CodTrn"]):
                    admin += 1
                    continue
                total += 1
                key = str(r["Estado"]) if r["Estado"] in STATES else "outro"
                states[key] = states.get(key, 0) + 1
                if r["CodResposta"]:
                    n, v = codes.get(r["CodResposta"], (0, 0))
                    codes[r["CodResposta"]] = (n + 1, v + int(r["Valor"] or 0))
    return {"transacoes": total, "administrativos": admin, "por_estado": states,
            "por_codigo": codes}


def from_report(rep):
    return {"transacoes": rep["transacoes"], "administrativos": rep["administrativos"],
            "por_estado": {k: n for k, n in rep["por_estado"].items() if n},
            "por_codigo": {c["codigo"]: (c["quantidade"], c["valor"]) for c in rep["por_codigo"]}}


def money(cents):
    return f"{cents // 100:,}".replace(",", ".") + f",{cents % 100:02d}"


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        rep = json.load(f)
    log, other = from_log(sys.argv[2:]), from_report(rep)
    texts = {c["codigo"]: c["texto"].strip() for c in rep["por_codigo"]}
    print(f"   The day {rep['dia']} from its log: {log['transacoes']} transactions,"
          f" {log['administrativos']} opens and table loads")
    print("     state  meaning                          transactions")
    for k in sorted(log["por_estado"], key=lambda s: (s == "outro", int(s) if s != "outro" else 0)):
        print(f"     {k:>5}  {STATES.get(int(k), 'other') if k != 'outro' else 'other':<32} {log['por_estado'][k]:>5}")
    print("     code   reply text                       transactions      amount")
    for c in sorted(log["por_codigo"]):
        n, v = log["por_codigo"][c]
        print(f"     {c:>5}  {texts.get(c, ''):<32} {n:>5} {money(v):>14}")
    wrong = [k for k in log if log[k] != other[k]]
    for k in wrong:
        print(f"   differs from kovtool relatorio --json in {k}: log {log[k]}, report {other[k]}",
              file=sys.stderr)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
