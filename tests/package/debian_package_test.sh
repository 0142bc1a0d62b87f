#!/usr/bin/env bash
# Packs the build tree as CPack makes the .deb, unpacks it into a temporary
# root, and checks that the programs there start and the desktop finds its entry
# and icon, the man pages show, and the completion and the JSON Schema are there.
# Arguments: cpack, the build tree's CPackConfig.cmake, the application id, the PNG sizes.
set -euo pipefail
cpack=$1 config=$2 id=$3 sizes=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

if ! "$cpack" --config "$config" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "cpack could not make the package"
fi
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}

[ "$(dpkg-deb -f "$deb" Package)" = tolvane ] || fail "package name is not tolvane"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Computed by dpkg-shlibdeps: an empty or hand-made list would miss these.
# libqt6gui6 also brings the X11 platform plugin.
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6 libqt6svg6; do
  [[ ", $depends," == *", $lib "* || ", $depends," == *", $lib,"* ]] || fail "Depends lacks $lib"
done

[[ "$(dpkg-deb -f "$deb" Recommends)" == *qt6-wayland* ]] || fail "the package does not recommend Wayland's platform plugin"
[[ "$(dpkg-deb -f "$deb" Maintainer)" != *@localhost* ]] || fail "the maintainer's address is @localhost"

# Debian's own checker: no error, no warning (information is fine).
if command -v lintian >/dev/null; then
  lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
  if grep -E '^[EW]: ' "$work/lintian.log"; then fail "lintian reports errors or warnings"; fi
else
  fail "lintian is not installed (scripts/setup installs it)"
fi

root=$work/root
dpkg -x "$deb" "$root"
usr=$root/usr

desktop=$usr/share/applications/$id.desktop
[ -f "$desktop" ] || fail "no desktop entry at /usr/share/applications/$id.desktop"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry does not name the icon $id"
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
grep -qx 'Exec=tolvane %f' "$desktop" || fail "the desktop entry does not hand a file to the program"
grep -q '^MimeType=application/x-tolvane-sequences;' "$desktop" || fail "the desktop entry opens no sequence files"
grep -q '^MimeType=.*;text/plain;' "$desktop" || fail "Open With does not offer the program for a sequence file saved as .txt"
mime=$usr/share/mime/packages/$id.xml
[ -f "$mime" ] || fail "no shared-mime-info type at /usr/share/mime/packages/$id.xml"
grep -q 'type="application/x-tolvane-sequences"' "$mime" || fail "$mime defines no sequence file type"
! grep -q '<glob' "$mime" || fail "$mime claims file names; sequence files are known by their content"
[ -x "$usr/bin/$exec_program" ] || fail "the desktop entry starts '$exec_program', which the package lacks"
[ -f "$usr/share/metainfo/$id.metainfo.xml" ] || fail "no AppStream metadata"
[ -f "$usr/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
for size in $sizes; do
  png=$usr/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -f "$png" ] || fail "no ${size} px icon"
  file -b "$png" | grep -q "^PNG image data, $size x $size," || fail "$png is not a $size px PNG: $(file -b "$png")"
done

for program in tolvane tolvane-cli tolvane-board-sim; do
  [ -x "$usr/bin/$program" ] || fail "no /usr/bin/$program"
  page=$usr/share/man/man1/$program.1.gz
  [ -f "$page" ] || fail "no man page for $program"
  # The page is made from the program's own help: it shows what --help shows.
  MANWIDTH=200 man -l "$page" >"$work/$program.txt" 2>"$work/man.log" || { cat "$work/man.log" >&2; fail "man cannot show $page"; }
  [ ! -s "$work/man.log" ] || { cat "$work/man.log" >&2; fail "man warns about $page"; }
  grep -q -- "--help" "$work/$program.txt" || fail "the man page of $program lacks its options"
  for section in "EXIT STATUS" FILES EXAMPLES "SEE ALSO"; do
    [ "$section" = FILES ] && [ "$program" = tolvane-board-sim ] && continue
    grep -q "^$section" "$work/$program.txt" || fail "the man page of $program has no $section"
  done
  MANWIDTH=80 man -l "$page" 2>/dev/null | awk 'length > 80 {exit 1}' || fail "the man page of $program has lines beyond 80 columns"
  if command -v mandoc >/dev/null; then
    zcat "$page" | mandoc -T lint -W warning >"$work/mandoc.log" 2>&1 || true
    [ ! -s "$work/mandoc.log" ] || { cat "$work/mandoc.log" >&2; fail "mandoc -T lint warns about $page"; }
  fi
done
for command in export import program; do
  grep -q "tolvane-cli $command" "$work/tolvane-cli.txt" || fail "the man page of tolvane-cli lacks the command $command"
done

[ -f "$usr/share/doc/tolvane/changelog.gz" ] || fail "no changelog"
zcat "$usr/share/doc/tolvane/changelog.gz" | head -1 | grep -q "^tolvane ($(dpkg-deb -f "$deb" Version))" ||
  fail "the changelog does not start with this version"

completion=$usr/share/bash-completion/completions/tolvane-cli
[ -f "$completion" ] || fail "no bash completion for tolvane-cli"
bash -c 'source "$1" && complete -p tolvane-cli' _ "$completion" >/dev/null || fail "the completion defines none for tolvane-cli"
schema=$usr/share/tolvane/tolvane-sequences.schema.json
[ -f "$schema" ] || fail "no JSON Schema at /usr/share/tolvane/tolvane-sequences.schema.json"
grep -q '"const": "tolvane-sequences"' "$schema" || fail "$schema is not the sequences' schema"
for program in "$usr"/bin/*; do
  QT_QPA_PLATFORM=offscreen "$program" --help >"$work/help.txt" 2>&1 ||
    { cat "$work/help.txt" >&2; fail "$(basename "$program") --help failed"; }
  grep -q -- --help "$work/help.txt" || fail "$(basename "$program") --help printed no help"
done
echo "$(basename "$deb"): $(du -k "$deb" | cut -f1) KiB, programs start, desktop entry, icons, man pages, completion and schema in place"
