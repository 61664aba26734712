#!/usr/bin/env bash
# Makes the release packages in build-pakete/:
#   mirelund-<version>-windows.zip  x86/ and x64/ each with mirelund.dll,
#       mirelund.exe and the import libraries for MinGW (libmirelund.dll.a)
#       and Visual C++ (mirelund.lib); at the top the header, the module
#       definition, the declarations for Pascal and C#, the JSON schema and
#       the German documents, with CR LF line ends; the page in the browser
#       in web/, the sample in beispiel/
#   mirelund_<version>_amd64.deb    the library, the command line, the
#       header, the CMake package, mirelund.pc, the manual page, the documents,
#       the page in the browser in /usr/share/mirelund/web
# It builds the presets windows-i686 (build-win), windows-x86_64 (build-win64),
# web (the page in build-web) and paket (build-pakete/linux), then runs
# cpack; cmake/Pakete.cmake says what goes where.  tests/pakete/run.sh tests the packages.
# The Debian packages it needs are installed first where missing
# (scripts/abhaengigkeiten.sh pakete: apt-get, as root or through sudo).
# Usage: scripts/pakete.sh   (CMAKE_BUILD_PARALLEL_LEVEL limits the jobs)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/abhaengigkeiten.sh pakete

fehlt=()
for werkzeug in cmake cpack ninja i686-w64-mingw32-g++ x86_64-w64-mingw32-g++ llvm-dlltool dpkg-shlibdeps gzip; do
  command -v "$werkzeug" >/dev/null || fehlt+=("$werkzeug")
done
if [ ${#fehlt[@]} -gt 0 ]; then
  echo "pakete.sh: missing ${fehlt[*]} (scripts/abhaengigkeiten.sh pakete installs them)" >&2
  exit 1
fi

for preset in windows-i686 windows-x86_64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target mirelund mirelund_cli
done
# the page in the browser, for web/ of both packages
scripts/web.sh
cmake --preset paket >/dev/null
cmake --build --preset paket

rm -f build-pakete/mirelund*.deb build-pakete/mirelund*.zip
cpack --config build-pakete/linux/CPackConfig.cmake -B build-pakete
ls -l build-pakete/mirelund*.deb build-pakete/mirelund*.zip
