#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a desktop needs of it.
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null
for f in bin/morvane share/applications/app.morvane.Morvane.desktop share/metainfo/app.morvane.Morvane.metainfo.xml \
         share/icons/hicolor/scalable/apps/app.morvane.Morvane.svg; do
  [ -e "$prefix/$f" ] || { echo "missing $f"; exit 1; }
done
find "$prefix" -path '*/morvane/extensions/libMorvaneWebProcessExtension.so' | grep -q . || { echo "missing the web-process module"; exit 1; }
# The program finds its reader program in the installed layout, and that runs on its own.
reader="$prefix/libexec/morvane/morvane-reader"
[ -x "$reader" ] || { echo "missing the reader program"; exit 1; }
printf '{"name":"a.txt","format":"plainText","size":5}\nhello' | "$reader" | grep -q '"text":"hello"' || { echo "the reader program does not read"; exit 1; }
# So does the live-folder plug-in host.
host="$prefix/libexec/morvane/morvane-plugin-host"
[ -x "$host" ] || { echo "missing the plug-in host"; exit 1; }
printf '{"script":"function m(i) { return i + 1 }","method":"m","input":1}\n' | "$host" | grep -q '"json":"2"' || { echo "the plug-in host does not run a plug-in"; exit 1; }
desktop-file-validate "$prefix/share/applications/app.morvane.Morvane.desktop"
grep -q '^Categories=.*WebBrowser;' "$prefix/share/applications/app.morvane.Morvane.desktop"
grep -q 'x-scheme-handler/https' "$prefix/share/applications/app.morvane.Morvane.desktop"
appstreamcli validate --no-net --explain "$prefix/share/metainfo/app.morvane.Morvane.metainfo.xml"
