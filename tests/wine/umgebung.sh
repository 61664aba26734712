# The Wine environment of the tests and the benchmark, sourced with $bau (the
# build folder of the architecture) and $winearch (win32 or win64) set: its
# own prefix in $bau/wineprefix, no desktop, no messages of Wine's own, made
# and started here.  The regional settings are written and used under the
# same Unix locale: Wine resets them when it starts under another one.
export WINEPREFIX=$bau/wineprefix
export WINEARCH=$winearch
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8
export TZ=UTC
unset DISPLAY WAYLAND_DISPLAY

winpfad() { echo "Z:${1//\//\\}"; }

wineserver -k 2>/dev/null || true
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Creating the Wine prefix: $WINEPREFIX"
  wineboot -i </dev/null >/dev/null 2>&1
  wineserver -w
fi
wineserver -p 2>/dev/null

# Writes the user's regional settings: short date, time format, time
# separator, leading zero, 24-hour clock (1) or 12-hour clock (0), the
# designators and whether they stand before the time (1).
regional() {
  local reg=$bau/regional.reg
  printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Control Panel\\International]\r\n' >"$reg"
  printf '"Locale"="00000407"\r\n"LocaleName"="de-DE"\r\n"sLanguage"="DEU"\r\n"sCountry"="Deutschland"\r\n' >>"$reg"
  printf '"iCountry"="49"\r\n"sDate"="."\r\n' >>"$reg"
  printf '"sShortDate"="%s"\r\n"sTimeFormat"="%s"\r\n"sTime"="%s"\r\n"iTLZero"="%s"\r\n' "$1" "$2" "$3" "$4" >>"$reg"
  printf '"iTime"="%s"\r\n"s1159"="%s"\r\n"s2359"="%s"\r\n"iTimePrefix"="%s"\r\n' "$5" "$6" "$7" "$8" >>"$reg"
  wine regedit /S "$(winpfad "$reg")" </dev/null
}

# The German settings of the tests.
deutsch() { regional dd.MM.yyyy HH:mm:ss : 1 1 "" "" 0; }
