#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, if missing.
# Usage: scripts/abhaengigkeiten.sh [basis|web|pakete|alle]
#   basis   compiler, CMake, Ninja, ICU, GoogleTest, locales (default)
#   web     also Emscripten, for the page in the browser (scripts/web.sh)
#   pakete  also what scripts/pakete.sh needs to make the release packages
#           (the page among them)
#   alle    also what the further test suites use
# Missing packages are installed with apt-get, as root or through sudo. The
# machine is changed besides: the i386 architecture is added to dpkg where
# wine32:i386 is missing, and the German and US English UTF-8 locales are
# enabled in /etc/locale.gen and generated.
set -euo pipefail

umfang=${1:-basis}
pakete=(cmake ninja-build g++ pkg-config libgtest-dev libicu-dev nlohmann-json3-dev locales)
case $umfang in
  basis | web | pakete | alle) ;;
  *) echo "usage: scripts/abhaengigkeiten.sh [basis|web|pakete|alle]" >&2; exit 2 ;;
esac
if [ "$umfang" = pakete ] || [ "$umfang" = alle ]; then
  # the release packages (scripts/pakete.sh): the two Windows builds, the
  # Visual C++ import library (llvm-dlltool), the dependencies of the .deb
  # (dpkg-shlibdeps)
  pakete+=(g++-mingw-w64-i686 g++-mingw-w64-x86-64 llvm dpkg-dev)
fi
if [ "$umfang" = alle ]; then
  # further test suites: sanitizers and fuzzing (the clang runtime of the
  # installed clang comes below), memcheck and helgrind
  pakete+=(clang valgrind)
  # installed package: host examples (make, Python ctypes), manual page,
  # the library's soname and exports (readelf, nm)
  pakete+=(make python3 groff-base man-db binutils)
  # the Python package and the JSON checks: venv, setuptools, wheel (without
  # it the check of the wheel with the library is left out), pytest, jsonschema
  pakete+=(python3-venv python3-setuptools python3-wheel python3-pytest python3-jsonschema)
  # the tests of the 32-bit and the 64-bit Windows DLL (built by the cross
  # compilers above): wine32 runs the 32-bit programs, wine64 the 64-bit ones
  pakete+=(wine wine32:i386 wine64)
  # the declarations for host languages: Free Pascal for the Pascal unit, Mono
  # for the C# class
  pakete+=(fp-compiler mono-mcs mono-runtime)
  # the benchmark: peak memory from /usr/bin/time
  pakete+=(time)
  # the tests of the release packages (tests/pakete/run.sh): a host linked
  # against the Visual C++ import library (lld-link), the check of the .deb
  pakete+=(lld lintian)
  # the page in a real browser: headless Chromium through Selenium
  pakete+=(chromium chromium-driver python3-selenium)
fi
if [ "$umfang" != basis ]; then
  # the page: the library for WebAssembly
  pakete+=(emscripten)
fi

installiert() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "ok installed"; }

fehlend=()
for p in "${pakete[@]}"; do
  installiert "$p" || fehlend+=("$p")
done

als_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; elif command -v sudo >/dev/null; then sudo "$@"; else
    echo "Please run as root: $*" >&2; return 1; fi
}

if [ ${#fehlend[@]} -gt 0 ]; then
  echo "Installing: ${fehlend[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if [[ " ${fehlend[*]}" == *":i386"* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    als_root dpkg --add-architecture i386
  fi
  als_root apt-get update -q
  als_root apt-get install -y -q --no-install-recommends "${fehlend[@]}"
fi

# The sanitizer and libFuzzer runtime of the installed clang, whichever
# version the release has: libclang-rt-N-dev (Debian 12 and later); older
# releases have it in libclang-common-N-dev, which clang-N depends on.
if [ "$umfang" = alle ]; then
  laufzeit=libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev
  if ! installiert "$laufzeit"; then
    apt-cache show "$laufzeit" >/dev/null 2>&1 || als_root apt-get update -q
    if apt-cache show "$laufzeit" >/dev/null 2>&1; then
      echo "Installing: $laufzeit"
      als_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$laufzeit"
    fi
  fi
fi

# German and US English locales for the tests of the regional settings
for loc in de_DE.UTF-8 en_US.UTF-8; do
  kurz=${loc/UTF-8/utf8}
  if ! locale -a 2>/dev/null | grep -x "$kurz" >/dev/null; then
    als_root sed -i "s/^# *\($loc\)/\1/" /etc/locale.gen
    grep -q "^$loc" /etc/locale.gen || echo "$loc UTF-8" | als_root tee -a /etc/locale.gen >/dev/null
    als_root locale-gen >/dev/null
  fi
done
