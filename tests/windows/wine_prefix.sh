#!/bin/sh
# Makes the Wine prefix the Windows tests start from, unless it is there, and the unit
# suites' own copy of it: linked file by file, but for the registry, which the Wine server
# rewrites in place. The end-to-end cases make copies of their own the same way.
#
#   wine_prefix.sh WINE TEMPLATE COPY
set -e
wine=${1:?usage: wine_prefix.sh WINE TEMPLATE COPY}
template=${2:?usage: wine_prefix.sh WINE TEMPLATE COPY}
copy=${3:?usage: wine_prefix.sh WINE TEMPLATE COPY}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$template/system.reg" ]; then
    WINEPREFIX="$template" "$wine" wineboot --init
    WINEPREFIX="$template" "$(dirname "$wine")/wineserver" --wait
fi
WINEPREFIX="$copy" "$(dirname "$wine")/wineserver" --kill 2>/dev/null || true
rm -rf "$copy"
cp -al "$template" "$copy"
for registry in "$template"/*.reg; do
    cp --remove-destination "$registry" "$copy/"
done
echo "wine prefixes ready: $template, $copy"
