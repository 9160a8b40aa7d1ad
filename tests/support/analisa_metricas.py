#!/usr/bin/python3
"""Reads a metrics file with the Prometheus client's text-format parser and
prints every sample as one line: name, labels (sorted, k=v joined by ","),
value, separated by "|", then one "family|NAME|TYPE" line per family.
Exit 2 when the parser is not installed, 1 when the file does not parse."""
import sys

try:
    from prometheus_client.parser import text_string_to_metric_families
except ImportError:
    print("prometheus_client absent", file=sys.stderr)
    sys.exit(2)

try:
    with open(sys.argv[1], encoding="utf-8") as f:
        familias = list(text_string_to_metric_families(f.read()))
except Exception as erro:  # any parse error: the file is not valid
    print(f"parse: {erro}", file=sys.stderr)
    sys.exit(1)

for fam in familias:
    print(f"family|{fam.name}|{fam.type}")
    for s in fam.samples:
        rotulos = ",".join(f"{k}={v}" for k, v in sorted(s.labels.items()))
        print(f"{s.name}|{rotulos}|{s.value:g}")
