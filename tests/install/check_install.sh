#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop needs of it: the
# programs, a valid desktop entry, the MIME type that claims *.zem files, the icons, and
# that the desktop's own tools then name the type and the editor.
#   check_install.sh BUILD_DIR
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
share="$prefix/share"
failed=0
check() { # description, command...
  local what="$1"; shift
  if "$@" >/dev/null 2>&1; then echo "ok: $what"; else echo "FAILED: $what"; failed=1; fi
}
check "zem-editor installed" test -x "$prefix/bin/zem-editor"
check "zemtool installed" test -x "$prefix/bin/zemtool"
check "desktop entry valid" desktop-file-validate "$share/applications/zem-editor.desktop"
for size in 16 24 32 48 64 128 256; do
  check "icon ${size}x${size}" test -s "$share/icons/hicolor/${size}x${size}/apps/zem-editor.png"
done
check "scalable icon" test -s "$share/icons/hicolor/scalable/apps/zem-editor.svg"
check "MIME database builds" update-mime-database "$share/mime"
check "desktop database builds" update-desktop-database "$share/applications"

sample="$prefix/sample.zem"
printf '\xef\xbb\xbf/* Zemlar Table Format 1.0 */\r\nzemTables[zemTables.length] = new Array(\r\n"A",\r\n1);\r\n' > "$sample"
export XDG_DATA_DIRS="$share:/usr/share" XDG_DATA_HOME="$prefix/data-home" XDG_CONFIG_HOME="$prefix/config-home"
type="$(xdg-mime query filetype "$sample" 2>/dev/null || true)"
check "a .zem file is application/x-zemlar-table (got '$type')" test "$type" = "application/x-zemlar-table"
app="$(xdg-mime query default application/x-zemlar-table 2>/dev/null || true)"
check "the editor opens the type (got '$app')" test "$app" = "zem-editor.desktop"
check "zem-editor --version" bash -c "QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 '$prefix/bin/zem-editor' --version | grep -qx 'ZEM Editor 1.5.1'"
check "zemtool --help names every subcommand" bash -c "'$prefix/bin/zemtool' --help | grep -q 'zemtool restructure' && '$prefix/bin/zemtool' --help | grep -q 'zemtool export'"
exit "$failed"
