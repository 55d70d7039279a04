#!/bin/sh
# Makes the Wine prefix the Windows tests run in, unless it is there, and waits until Wine
# has finished with it.
#
#   wine_prefix.sh WINE PREFIX
set -e
wine=${1:?usage: wine_prefix.sh WINE PREFIX}
prefix=${2:?usage: wine_prefix.sh WINE PREFIX}
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$prefix/system.reg" ]; then
    "$wine" wineboot --init
fi
"$(dirname "$wine")/wineserver" --wait
echo "wine prefix ready: $prefix"
