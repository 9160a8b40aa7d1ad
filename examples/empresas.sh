#!/usr/bin/env bash
# Writes the configuration records (.cnf) of the companies of the example
# drive with kovtool, so that the drive carries no record that cannot be
# read and made again.  Run it after changing a line below and commit the
# .cnf it writes with it.
#   examples/empresas.sh KOVTOOL [DRIVE]     (DRIVE: default examples/drive)
set -euo pipefail
tool="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
drive="$(cd "${2:-$here/drive}" && pwd)"
mkdir -p "$drive/kovra/config"
export KOVRA_DRIVE="$drive"

# Company 00000001, establishment 000000000000001 (Tiquetal.ini): record
# version 272, 30 seconds for a host answer, receipt layout "00000000",
# terminal configuration block of spaces whose date is today plus 30 days,
# 12 instalments when the PDV asks for the configured number.
"$tool" empresa cria 00000001 --versao 272 --segundos 30 --layout 00000000 --dias 30 --parcelas 12
