#!/usr/bin/env bash
# Tests of the release packages as their users get them: makes them with
# scripts/pakete.sh (unless --vorhanden: the packages in build-pakete as
# they are), then
#   1. the zip: exactly its files, the texts with CR LF and otherwise the
#      sources' bytes, the sample's bytes as they are, the modules of the
#      right width; unpacked into an empty folder, under Wine (32-bit for
#      x86/, 64-bit for x64/, the prefixes and German settings of
#      tests/wine/umgebung.sh): mirelund.exe on the sample of the zip
#      (beispiel/), a MinGW host linked against libmirelund.dll.a, a host
#      for the MSVC target linked by lld-link against mirelund.lib, and
#      (64-bit) the guide's calls in cmd.exe as written;
#   2. the .deb: its files, dependencies from the binaries, lintian without
#      an error; unpacked with dpkg-deb -x: its mirelund on the sample, man
#      finds its page, hosts built against it with find_package and with
#      pkg-config;
#   3. the page in web/ of both packages: the same bytes, and the zip's in
#      headless Chromium against the .deb's command line (tests/web/seite.py).
# Every report is that of tests/faelle/beispiel (the sample with its file
# times, titled "beispiel"), every byte but line 12, the time of the run.
# Usage: tests/pakete/run.sh [--vorhanden]
set -euo pipefail
cd "$(dirname "$0")/../.."
quelle=$PWD
start=$(date +%s)
fehler() { echo "FAILED: $*" >&2; exit 1; }
fehlt=()
for werkzeug in python3 wine wineserver i686-w64-mingw32-gcc x86_64-w64-mingw32-gcc clang lld-link llvm-dlltool \
  dpkg-deb lintian man cmake ninja make pkg-config chromium chromedriver; do
  command -v "$werkzeug" >/dev/null || fehlt+=("$werkzeug")
done
[ ${#fehlt[@]} -eq 0 ] || fehler "missing ${fehlt[*]} (scripts/abhaengigkeiten.sh alle installs them)"
if [ "${1:-}" != --vorhanden ]; then
  scripts/pakete.sh
fi

version=$(sed -n 's/^#define MIRELUND_VERSION "\(.*\)".*$/\1/p' include/mirelund.h)
zip=$quelle/build-pakete/mirelund-$version-windows.zip
deb=$quelle/build-pakete/mirelund_${version}_amd64.deb
test=$quelle/build-pakete/test
erwartet=$quelle/tests/faelle/beispiel/erwartet.txt
rm -rf "$test"
mkdir -p "$test"
export LC_ALL=de_DE.UTF-8 TZ=UTC

for datei in "$zip" "$deb"; do
  [ -f "$datei" ] || fehler "no package $datei"
done

# A fresh folder with the sample (of the folder $probe) and the file times of
# tests/faelle/beispiel.
probe=$quelle/examples
lauf_ordner() {
  rm -rf "$1"
  mkdir -p "$1"
  cp "$probe/arbeit.txt" "$probe/schluessel.txt" "$1/"
  touch -d '2007-06-21 09:05:04' "$1/arbeit.txt"
  touch -d '2007-06-21 14:03:09' "$1/schluessel.txt"
}

# $1: what made it; $2: the report.  Line 12 must be a date and time.
vergleiche() {
  [ -f "$2" ] || fehler "$1: no report $2"
  LC_ALL=C sed -n 12p "$2" | LC_ALL=C grep -qE '^  [0-9]{2}\.[0-9]{2}\.[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}'$'\r''$' ||
    fehler "$1: line 12 is no date and time: $(sed -n 12p "$2" | cat -v)"
  if ! cmp -s <(LC_ALL=C sed 12d "$2") <(LC_ALL=C sed 12d "$erwartet"); then
    diff <(LC_ALL=C sed 12d "$erwartet" | cat -v) <(LC_ALL=C sed 12d "$2" | cat -v) | head -20 >&2 || true
    fehler "$1: the report differs from tests/faelle/beispiel/erwartet.txt (< expected, > written)"
  fi
  echo "$1: the report of the sample"
}

# $1: what runs; $2: the lines it must print (one argument, lines); then the
# command, run in a fresh sample folder $test/lauf with exit status 0.
lauf() {
  local was=$1 zeilen=$2 ausgabe rc=0
  shift 2
  lauf_ordner "$test/lauf"
  ausgabe=$(cd "$test/lauf" && "$@" </dev/null) || rc=$?
  [ "$rc" -eq 0 ] || fehler "$was: exit status $rc: $ausgabe"
  while IFS= read -r zeile; do
    [ -z "$zeile" ] || grep -qxF -- "$zeile" <<<"${ausgabe//$'\r'/}" || fehler "$was did not print '$zeile': $ausgabe"
  done <<<"$zeilen"
  vergleiche "$was" "$test/lauf/ergebnis.txt"
}

# $1: what runs, then the command line program: a missing work file gives 11
# and no result file.
fehlende_arbeitsdatei() {
  local was=$1 rc=0
  shift
  lauf_ordner "$test/lauf"
  (cd "$test/lauf" && "$@" fehlt.txt schluessel.txt ergebnis.txt beispiel </dev/null >/dev/null 2>&1) || rc=$?
  [ "$rc" -eq 11 ] || fehler "$was: a missing work file gave $rc, not 11"
  [ ! -e "$test/lauf/ergebnis.txt" ] || fehler "$was: a result file despite a missing work file"
  echo "$was: a missing work file gives 11"
}

host_zeilen="Version: $version
Info: $version, $(sed -n 's/^#define MIRELUND_RELEASE_DATE "\(.*\)".*$/\1/p' include/mirelund.h), $(
  sed -n 's/^#define MIRELUND_ISSUER "\(.*\)".*$/\1/p' include/mirelund.h)
Headerdaten: 0"

echo "== The zip: $(basename "$zip"), $(stat -c %s "$zip") bytes"
python3 - "$zip" "$quelle" "$test/zip" <<'PY' || fehler "the zip's contents"
import pathlib, struct, sys, zipfile
paket, quelle, ziel = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
texte = {"mirelund.h": "include/mirelund.h", "mirelund.def": "src/export/mirelund.def",
         "mirelund.pas": "pascal/mirelund.pas", "Mirelund.cs": "csharp/Mirelund.cs",
         "headerdaten.schema.json": "docs/headerdaten.schema.json", "windows.md": "docs/windows.md",
         "web.md": "docs/web.md", "dateiformate.md": "docs/dateiformate.md"}
seite = {"web/index.html", "web/mirelund.js"}  # the page as scripts/web.sh built it
probe = {"beispiel/arbeit.txt": "examples/arbeit.txt", "beispiel/schluessel.txt": "examples/schluessel.txt"}
module = {"mirelund.dll", "mirelund.exe"}
maschine = {"x86": 0x14C, "x64": 0x8664}
erwartet = set(texte) | seite | set(probe) | {f"{a}/{m}" for a in maschine for m in module | {"libmirelund.dll.a", "mirelund.lib"}}
fehler = []
with zipfile.ZipFile(paket) as z:
    dateien = {i.filename for i in z.infolist() if not i.is_dir()}
    if dateien != erwartet:
        fehler.append(f"files missing: {sorted(erwartet - dateien)}, more: {sorted(dateien - erwartet)}")
    for name, pfad in texte.items():
        if name not in dateien:
            continue
        inhalt = z.read(name)
        if inhalt.count(b"\n") != inhalt.count(b"\r\n") or not inhalt.endswith(b"\r\n"):
            fehler.append(f"{name}: not every line ends with CR LF")
        if inhalt.replace(b"\r\n", b"\n") != (quelle / pfad).read_bytes().replace(b"\r\n", b"\n"):
            fehler.append(f"{name}: other text than {pfad}")
    for name in sorted(seite & dateien):
        if z.read(name) != (quelle / "build-web" / name[len("web/"):]).read_bytes():
            fehler.append(f"{name}: other bytes than build-web's")
    for name, pfad in probe.items():
        if name in dateien and z.read(name) != (quelle / pfad).read_bytes():
            fehler.append(f"{name}: other bytes than {pfad}")
    for arch, m in maschine.items():
        for modul in sorted(module):
            name = f"{arch}/{modul}"
            if name not in dateien:
                continue
            daten = z.read(name)
            pe = struct.unpack_from("<I", daten, 0x3C)[0]
            if daten[:2] != b"MZ" or daten[pe:pe + 4] != b"PE\0\0" or struct.unpack_from("<H", daten, pe + 4)[0] != m:
                fehler.append(f"{name}: not a module for {arch}")
    z.extractall(ziel)
if fehler:
    print("\n".join(fehler), file=sys.stderr)
    sys.exit(1)
print(f"{len(dateien)} files as expected, the texts with CR LF, the sample, the modules for x86 and x64")
PY

# the packed folders x86/ and x64/ under Wine of their width
windows() {
  local arch=$1 winearch=$2 mingw=$3 ziel=$4 maschine=$5 bau=$6
  local ordner=$test/zip/$arch hosts=$test/$arch
  echo "-- $arch under Wine ($winearch)"
  (
    # the Wine prefix of tests/wine/run.sh for this width
    . "$quelle/tests/wine/umgebung.sh"
    trap 'wineserver -k 2>/dev/null || true' EXIT
    deutsch
    export WINEPATH
    WINEPATH=$(winpfad "$ordner")
    probe=$test/zip/beispiel
    lauf "$arch/mirelund.exe" "" wine "$ordner/mirelund.exe" arbeit.txt schluessel.txt ergebnis.txt beispiel
    fehlende_arbeitsdatei "$arch/mirelund.exe" wine "$ordner/mirelund.exe"

    mkdir -p "$hosts"
    # MinGW: the example host against libmirelund.dll.a
    "$mingw-gcc" -std=c99 -Wall -Wextra -Werror -I "$test/zip" -o "$hosts/mingw_host.exe" \
      "$quelle/examples/c-cmake/host.c" "$ordner/libmirelund.dll.a"
    lauf "$arch: a MinGW host" "$host_zeilen" wine "$hosts/mingw_host.exe" arbeit.txt schluessel.txt ergebnis.txt beispiel

    # Visual C++: the MSVC target, lld-link and mirelund.lib (kernel32.lib
    # from the three functions the host calls; on x64 without decorations)
    printf 'LIBRARY kernel32.dll\nEXPORTS\n  ExitProcess@4\n  GetStdHandle@4\n  WriteFile@20\n' >"$hosts/kernel32.def"
    [ "$arch" = x86 ] || sed -i 's/@[0-9]*$//' "$hosts/kernel32.def"
    llvm-dlltool -m "$maschine" -k -d "$hosts/kernel32.def" -l "$hosts/kernel32.lib"
    clang --target="$ziel" -ffreestanding -fno-builtin -O1 -Wall -Wextra -Werror -I "$test/zip" \
      -c "$quelle/tests/pakete/vchost.c" -o "$hosts/vchost.obj"
    lld-link /nologo /entry:start /subsystem:console /nodefaultlib /out:"$hosts/vchost.exe" \
      "$hosts/vchost.obj" "$ordner/mirelund.lib" "$hosts/kernel32.lib"
    # it imports the plain names from mirelund.dll
    importe=$("$mingw-objdump" -p "$hosts/vchost.exe" | sed -n '/DLL Name: mirelund.dll/,/^$/p' | awk 'NR > 2 && NF == 3 { print $3 }' | sort | tr '\n' ' ')
    [ "$importe" = "Headerdaten Info Version " ] || fehler "$arch: the Visual C++ host imports '$importe' from mirelund.dll"
    lauf "$arch: a Visual C++ host (mirelund.lib, lld-link)" "$host_zeilen" wine "$hosts/vchost.exe"

    if [ "$arch" = x64 ]; then
      # the calls of the guide's first two cmd.exe blocks as written (but
      # notepad), with the package in C:\mirelund and in C:\Nivellement\Linie1234
      # the sample with an observer the key table lacks (a warning)
      local c=$WINEPREFIX/drive_c ausgabe linie=$WINEPREFIX/drive_c/Nivellement/Linie1234
      rm -rf "$c/mirelund" "$c/Nivellement" "$c/anleitung.bat"
      cp -r "$test/zip" "$c/mirelund"
      mkdir -p "$linie"
      cp "$probe/schluessel.txt" "$linie/"
      sed 's/^BEOB,0102/BEOB,0209/' "$probe/arbeit.txt" >"$linie/arbeit.txt"
      tr -d '\r' <"$test/zip/windows.md" |
        awk '/^```bat$/ { n++; b = 1; next } b && /^```$/ { b = 0 } b && n <= 2 && !/^notepad /' |
        sed 's/$/\r/' >"$c/anleitung.bat"
      ausgabe=$(wine cmd /c 'C:\anleitung.bat' </dev/null 2>&1 | tr -d '\r' | iconv -f CP1252 -t UTF-8) ||
        fehler "the guide's calls in cmd.exe: $ausgabe"
      for zeile in "0" "Die Pruefung hat nur Warnungen gefunden" "Aufruf: mirelund [--still] [--ueberschreiben] [--json] [--] ARBEITSDATEI SCHLUESSELTABELLE ERGEBNISDATEI [TITEL]" \
        "arbeit.txt:52: warnung: BEOB 0209 fehlt in der Schlüsseltabelle (Liste 2, Beobachter); der Bericht zeigt 0 als Namen und Vermessungsstelle"; do
        grep -qxF -- "$zeile" <<<"$ausgabe" || fehler "the guide's calls in cmd.exe did not print '$zeile': $ausgabe"
      done
      ! grep -qx "Die Pruefung hat Fehler gefunden" <<<"$ausgabe" || fehler "the guide's calls in cmd.exe found errors: $ausgabe"
      # both sections of the observer, with CR LF as Windows writes text
      befunde=$(for zeile in 52 65; do
        printf 'arbeit.txt:%s: warnung: BEOB 0209 fehlt in der Schlüsseltabelle (Liste 2, Beobachter); der Bericht zeigt 0 als Namen und Vermessungsstelle\r\n' "$zeile"
      done)
      [ "$(iconv -f CP1252 -t UTF-8 "$linie/befunde.txt")" = "$befunde" ] ||
        fehler "befunde.txt of the guide's calls: $(cat -v "$linie/befunde.txt")"
      for bericht in "$linie/ergebnis.txt:Linie 1234" "$c/mirelund/beispiel/ergebnis.txt:Beispiel"; do
        [ "$(LC_ALL=C sed -n 2p "${bericht%%:*}")" = "${bericht#*:}"$'\r' ] ||
          fehler "the guide's calls in cmd.exe wrote no report ${bericht%%:*} titled ${bericht#*:}"
      done
      rm -rf "$c/mirelund" "$c/Nivellement" "$c/anleitung.bat"
      echo "$arch: the guide's calls in cmd.exe"
    fi
  )
}
windows x86 win32 i686-w64-mingw32 i686-pc-windows-msvc i386 "$quelle/build-win"
windows x64 win64 x86_64-w64-mingw32 x86_64-pc-windows-msvc i386:x86-64 "$quelle/build-win64"

echo "== The Debian package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
lib=usr/lib/$multiarch
inhalt=$(dpkg-deb -c "$deb" | awk '{ print $6 ($7 ? " " $7 " " $8 : "") }' | grep -v '/$' | sed 's|^\./||' | sort)
soll=$(printf '%s\n' usr/bin/mirelund usr/include/mirelund.h \
  "$lib/libmirelund.so -> libmirelund.so.1" "$lib/libmirelund.so.1 -> libmirelund.so.1.0.0" "$lib/libmirelund.so.1.0.0" \
  "$lib/cmake/mirelund/mirelundConfig.cmake" "$lib/cmake/mirelund/mirelundConfigVersion.cmake" \
  "$lib/cmake/mirelund/mirelundTargets.cmake" "$lib/cmake/mirelund/mirelundTargets-release.cmake" \
  "$lib/pkgconfig/mirelund.pc" usr/share/man/man1/mirelund.1.gz \
  usr/share/doc/mirelund/changelog.gz usr/share/doc/mirelund/copyright \
  usr/share/doc/mirelund/dateiformate.md usr/share/doc/mirelund/headerdaten.schema.json \
  usr/share/doc/mirelund/web.md usr/share/mirelund/web/index.html usr/share/mirelund/web/mirelund.js | sort)
if [ "$inhalt" != "$soll" ]; then
  diff <(echo "$soll") <(echo "$inhalt") >&2 || true
  fehler "the .deb's files (< expected, > packed)"
fi
echo "$(wc -l <<<"$inhalt") files as expected"
# the dependencies as dpkg-shlibdeps found them in the binaries
abhaengig=$(dpkg-deb -f "$deb" Depends)
for paket in libc6 libicu libstdc; do
  grep -qE "(^|, )$paket[^ ,]* \(>= " <<<"$abhaengig" || fehler "Depends lacks $paket: $abhaengig"
done
echo "Depends: $abhaengig"
[ "$(dpkg-deb -f "$deb" Package Version)" = "Package: mirelund
Version: $version" ] || fehler "the .deb is $(dpkg-deb -f "$deb" Package Version)"
# what a package built against the library depends on
shlibs=$(dpkg-deb -I "$deb" shlibs)
[ "$shlibs" = "libmirelund 1 mirelund (>= $version)" ] || fehler "shlibs: $shlibs"
# warnings are shown, an error fails
rc=0
befunde=$(lintian --fail-on error "$deb" 2>&1) || rc=$?
grep -v '^running with root privileges' <<<"$befunde" || true
[ "$rc" -eq 0 ] || fehler "lintian finds errors (exit status $rc)"
echo "lintian: no error"

wurzel=$test/deb
dpkg-deb -x "$deb" "$wurzel"
grep -qx 'prefix=/usr' "$wurzel/$lib/pkgconfig/mirelund.pc" || fehler "mirelund.pc: $(cat "$wurzel/$lib/pkgconfig/mirelund.pc")"
# (the command line has the library's parts linked in; the hosts load the
# package's library)
export LD_LIBRARY_PATH=$wurzel/$lib
lauf "the .deb's mirelund" "" "$wurzel/usr/bin/mirelund" arbeit.txt schluessel.txt ergebnis.txt beispiel
fehlende_arbeitsdatei "the .deb's mirelund" "$wurzel/usr/bin/mirelund"

seite=$(man -w -M "$wurzel/usr/share/man" mirelund) || fehler "man finds no page in the .deb"
[ "$seite" = "$wurzel/usr/share/man/man1/mirelund.1.gz" ] || fehler "man finds $seite"
text=$(MANWIDTH=80 man -M "$wurzel/usr/share/man" mirelund 2>&1) || fehler "man mirelund: $text"
grep -q '^NAME$' <<<"$text" && grep -q "^ *mirelund - " <<<"$text" || fehler "man mirelund shows: $(head -5 <<<"$text")"
echo "man: $(grep -m1 '^ *mirelund - ' <<<"$text" | sed 's/^ *//')"

# $1: what; $2: a host that must load the package's library
laedt_paketbibliothek() {
  local bibliotheken
  bibliotheken=$(ldd "$2")
  grep -qF "libmirelund.so.1 => $wurzel/$lib/libmirelund.so.1 " <<<"$bibliotheken" || fehler "$1 loads: $bibliotheken"
}

# a host by find_package, the package's folder first on the search path
cmake -S "$quelle/examples/c-cmake" -B "$test/cmake_host" -G Ninja -DCMAKE_PREFIX_PATH="$wurzel/usr" \
  -DCMAKE_C_FLAGS="-Wall -Wextra -Werror" >/dev/null
gefunden=$(sed -n 's/^mirelund_DIR:PATH=//p' "$test/cmake_host/CMakeCache.txt")
[ "$gefunden" = "$wurzel/$lib/cmake/mirelund" ] || fehler "find_package found $gefunden"
cmake --build "$test/cmake_host" >/dev/null
laedt_paketbibliothek "the find_package host" "$test/cmake_host/mirelund_host"
lauf "a find_package host" "$host_zeilen" "$test/cmake_host/mirelund_host" arbeit.txt schluessel.txt ergebnis.txt beispiel

# a host by pkg-config, the unpacked package as its system root
mkdir -p "$test/pkgconfig_host"
PKG_CONFIG_SYSROOT_DIR=$wurzel PKG_CONFIG_LIBDIR=$wurzel/$lib/pkgconfig PKG_CONFIG_ALLOW_SYSTEM_CFLAGS=1 \
  PKG_CONFIG_ALLOW_SYSTEM_LIBS=1 make -s -C "$test/pkgconfig_host" -f "$quelle/examples/c-pkgconfig/Makefile" \
  CFLAGS="-std=c99 -Wall -Wextra -Werror"
laedt_paketbibliothek "the pkg-config host" "$test/pkgconfig_host/mirelund_host"
lauf "a pkg-config host" "Headerdaten: 0 (report written)" "$test/pkgconfig_host/mirelund_host" arbeit.txt schluessel.txt ergebnis.txt beispiel

# the page of the zip in headless Chromium against the .deb's command line
# (the .deb's page is the same bytes): the fixed cases, a few random ones
for datei in index.html mirelund.js; do
  cmp -s "$test/zip/web/$datei" "$wurzel/usr/share/mirelund/web/$datei" || fehler "web/$datei differs between the packages"
done
/usr/bin/python3 "$quelle/tests/web/seite.py" --seite "$test/zip/web/index.html" --cli "$wurzel/usr/bin/mirelund" \
  --anzahl 10 --gross-mb 0 --artefakte "$test/seite" || fehler "the page of the packages"

echo "Package tests passed: $(($(date +%s) - start)) s"
