#!/usr/bin/env python3
"""The JSON document of `mirelund --json` against the text report.

Every case runs the command twice on the same inputs, once for the text
report (`--still`) and once for the JSON document, with the same result file
name (the text report is moved away in between), and checks

- that both runs give the same exit status, and that a failing run leaves
  the folder as it was (no result file, no temporary file);
- that the document is one UTF-8 JSON object (no byte order mark, no
  duplicate keys, no NaN) that the schema docs/headerdaten.schema.json
  accepts;
- that the text report rendered from the document by the report's layout
  rules equals the command's text report byte for byte, but for line 12
  (the current time, which differs between the two runs);
- that the ISO dates agree with the date texts: the file dates with the
  file times (the report's seconds are rounded down to even) and with their
  German texts, the time the document was made with the time of the run,
  von/bis with von_text/bis_text (null exactly where the text is no valid
  calendar date), and the temperature numbers with their texts;
- where tests/referenz/referenz.py can build the report (its sort order
  covers the values), that the fields the text report does not print (the
  raw line numbers, the observer codes of the composite entries, the staff
  position, the codes of reading sequences and accuracies) are those of its
  rules too;
- for the fixtures in tests/json/faelle, the whole document against the
  expected one (erwartet.json), but for the time it was made.

Cases: every folder of tests/faelle, the bundled sample, the fixtures of
tests/json/faelle and random cases from referenz.py's generator.  The runs
get LC_ALL=de_DE.UTF-8 and TZ=UTC, the settings of the other tests: the
date texts are checked in their German form.

    json_test.py --cli PATH [--anzahl N] [--seed S] [--behalte DIR]
"""

import argparse
import concurrent.futures
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

HIER = os.path.dirname(os.path.abspath(__file__))
QUELLE = os.path.dirname(os.path.dirname(HIER))
sys.path.insert(0, os.path.join(QUELLE, "tests", "referenz"))

try:
    import jsonschema  # noqa: E402
except ImportError:
    sys.exit("json_test.py needs jsonschema: apt-get install python3-jsonschema (scripts/abhaengigkeiten.sh alle)")
import referenz  # noqa: E402

SCHEMA = os.path.join(QUELLE, "docs", "headerdaten.schema.json")
FAELLE = os.path.join(QUELLE, "tests", "faelle")
EIGENE_FAELLE = os.path.join(HIER, "faelle")
BEISPIELE = os.path.join(QUELLE, "examples")

# The file times of the cases of tests/faelle (as tests/Faelle_test.cpp sets
# them) and of the random cases (as referenz.py sets them), in UTC.
ZEIT_ARBEIT = referenz.ZEIT_ARBEIT            # 21.06.2007 09:05:04
ZEIT_SCHLUESSEL = referenz.ZEIT_SCHLUESSEL    # 21.06.2007 14:03:09, shown as 14:03:08
# The fixtures of tests/json/faelle: the key table at midnight (date alone).
ZEIT_SCHLUESSEL_MITTERNACHT = 1182470400      # 22.06.2007 00:00:00

ERGEBNIS = "ergebnis.txt"
INT64 = (-2 ** 63, 2 ** 63 - 1)

# ---------------------------------------------------------------------------
# Windows-1252 as the library's texts are: the five bytes that the code page
# leaves undefined stand for the C1 control characters of the same number.

UNDEFINIERT = (0x81, 0x8D, 0x8F, 0x90, 0x9D)


def nach_1252(text):
    """The bytes of a JSON text in Windows-1252; ValueError where it has a
    character that Windows-1252 lacks."""
    ergebnis = bytearray()
    for zeichen in text:
        if ord(zeichen) in UNDEFINIERT:
            ergebnis.append(ord(zeichen))
            continue
        try:
            ergebnis += zeichen.encode("cp1252")
        except UnicodeEncodeError:
            raise ValueError("character U+%04X is not in Windows-1252: %r" % (ord(zeichen), text))
    return bytes(ergebnis)


def aus_1252(daten):
    return "".join(chr(b) if b in UNDEFINIERT else bytes([b]).decode("cp1252") for b in daten)


# ---------------------------------------------------------------------------
# The text report from the JSON document, by the layout rules

KOEPFE = [b"Arbeitsnummer(n):", b"Arbeitsbereich (TK25):", b"Temperatur (Luft):",
          b"Linien- Schleifennummer(n):", b"Vermessungsstelle(n):", b"Beobachter:", b"Instrument(e):",
          b"Lattenpaar(e):", b"Ablesefolge(n):", b"Vorg. Messgenauigkeit(en):", b"Messzeitraum:"]


def umbrochen(eintraege, je_zeile):
    zeilen = []
    for i in range(0, len(eintraege), je_zeile):
        zeilen.append(b"".join(b"  " + e for e in eintraege[i:i + je_zeile]))
    return zeilen


def bericht_aus_json(d):
    """The lines of the text report (without CR LF) that the document stands for."""
    t = nach_1252
    z = [b"=" * 70, t(d["titel"]), b"=" * 70]
    for kopf, schluessel in ((b"Arbeitsdatei:", "arbeitsdatei"), (b"Schl\xfcsseltabelle:", "schluesseltabelle"),
                             (b"Ergebnisdatei:", "ergebnisdatei")):
        datei = d["dateien"][schluessel]
        z += [kopf, b"  " + t(datei["name"]), b"  " + t(datei["datum_text"])]
    z.append(b"-" * 70)
    abschnitte = []
    abschnitte.append(umbrochen([t(e) for e in d["arbeitsnummern"]], 7))
    abschnitte.append(umbrochen([t(e) for e in d["arbeitsbereiche"]], 11))
    temperatur = d["temperatur"]
    abschnitte.append([b"  " + t(temperatur["tiefste_text"]) + b" bis " + t(temperatur["hoechste_text"]) +
                       b" Grad Celsius"])
    abschnitte.append(umbrochen([t(e["text"]) for e in d["liniennummern"]], 7))
    abschnitte.append([b"  " + t(e["stelle"]) for e in d["vermessungsstellen"]])
    abschnitte.append([b"  " + t(e["code"]) + b" = " + t(e["name"]) + b" / " + t(e["stelle"])
                       for e in d["beobachter"]])
    abschnitte.append([b"  " + t(e["beobachter"]["name"]) + b" : " + t(e["code"]) + b" = " + t(e["typ"]) +
                       b", Nr." + t(e["nummer"]) for e in d["instrumente"]])
    latten = []
    for e in d["lattenpaare"]:
        praefix = b"  " + t(e["beobachter"]["name"]) + b" : " + t(e["code"]) + b" = "
        for i, latte in enumerate(e["latten"]):
            zeile = (praefix if i == 0 else b" " * len(praefix)) + t(latte["typ"]) + b", Nr." + t(latte["nummer"])
            if latte["bolzenlatte"]:
                zeile += b" = Bolzenlatte"
            latten.append(zeile)
    abschnitte.append(latten)
    abschnitte.append([b"  " + t(e["beobachter"]["name"]) + b" = " + t(e["text"]) for e in d["ablesefolgen"]])
    abschnitte.append([b"  " + t(e["beobachter"]["name"]) + b" = " + t(e["bezeichnung"])
                       for e in d["messgenauigkeiten"]])
    abschnitte.append([b"  " + t(e["beobachter"]["name"]) + b" = " + t(e["von_text"]) + b" bis " + t(e["bis_text"])
                       for e in d["messzeitraeume"]])
    for kopf, zeilen in zip(KOEPFE, abschnitte):
        z.append(kopf)
        z += zeilen
    z.append(b"=" * 70)
    return z


def vergleiche_berichte(bericht, aus_json):
    """The first difference of the two reports (bytes with CR LF, lines), line
    12 aside, or None."""
    if not bericht.endswith(b"\r\n"):
        return "the text report's last line has no CR LF"
    ist = bericht[:-2].split(b"\r\n")
    if len(ist) < 12 or len(aus_json) < 12:
        return "fewer than 12 lines (report %d, from JSON %d)" % (len(ist), len(aus_json))
    for i, (a, b) in enumerate(zip(ist, aus_json)):
        if i != 11 and a != b:
            return "line %d: report %r, from JSON %r" % (i + 1, a, b)
    if len(ist) != len(aus_json):
        return "report %d lines, from JSON %d (first extra line %r)" % (
            len(ist), len(aus_json), (ist[len(aus_json)] if len(ist) > len(aus_json) else aus_json[len(ist)]))
    return None


# ---------------------------------------------------------------------------
# Dates and numbers

def iso_aus_sekunden(sekunden, gerade):
    tm = time.localtime(sekunden)
    s = tm.tm_sec - tm.tm_sec % 2 if gerade else tm.tm_sec
    return "%04d-%02d-%02dT%02d:%02d:%02d" % (tm.tm_year, tm.tm_mon, tm.tm_mday, tm.tm_hour, tm.tm_min, s)


def deutsch(iso):
    """The German date and time text of an ISO date and time (date alone at
    midnight)."""
    m = re.fullmatch(r"(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})", iso)
    if not m:
        return None
    j, mo, t, h, mi, s = m.groups()
    text = "%s.%s.%s" % (t, mo, j)
    if (h, mi, s) != ("00", "00", "00"):
        text += " %s:%s:%s" % (h, mi, s)
    return text


def kalenderdatum(text):
    """"TT.MM.JJJJ" as "JJJJ-MM-TT" where it is a valid date of the Gregorian
    calendar (year 0000 to 9999), else None."""
    m = re.fullmatch(r"([0-9]{2})\.([0-9]{2})\.([0-9]{4})", text)
    if not m:
        return None
    tag, monat, jahr = (int(g) for g in m.groups())
    if not 1 <= monat <= 12:
        return None
    schalt = jahr % 4 == 0 and (jahr % 100 != 0 or jahr % 400 == 0)
    tage = [31, 29 if schalt else 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31][monat - 1]
    if not 1 <= tag <= tage:
        return None
    return "%04d-%02d-%02d" % (jahr, monat, tag)


def temperaturfehler(wert, text, name):
    """What is wrong with the number of a temperature text, or None."""
    if not re.fullmatch(r"-?[0-9]+", text):
        return "temperatur.%s_text %r is no number" % (name, text)
    zahl = int(text)
    if isinstance(wert, bool) or not isinstance(wert, (int, float)):
        return "temperatur.%s is %r, no number" % (name, wert)
    if INT64[0] <= zahl <= INT64[1]:
        if not isinstance(wert, int) or wert != zahl:
            return "temperatur.%s is %r, expected the integer %d (text %r)" % (name, wert, zahl, text)
    elif zahl > 2 ** 64 - 1 or zahl < INT64[0]:
        if not isinstance(wert, float) or wert != float(zahl):
            return "temperatur.%s is %r, expected the float %r (text %r)" % (name, wert, float(zahl), text)
    elif not (isinstance(wert, int) and wert == zahl) and not (isinstance(wert, float) and wert == float(zahl)):
        # 2^63 to 2^64 - 1: an unsigned integer or a float
        return "temperatur.%s is %r, expected %d (text %r)" % (name, wert, zahl, text)
    return None


def datumsfehler(d, dateizeiten, zeitraum):
    """The dates of the document against the file times (seconds since the
    epoch, or None where not known), the time of the run and the texts."""
    fehler = []
    for schluessel, sekunden in zip(("arbeitsdatei", "schluesseltabelle"), dateizeiten):
        datei = d["dateien"][schluessel]
        if sekunden is not None and datei["datum"] != iso_aus_sekunden(sekunden, True):
            fehler.append("%s.datum %r, expected %r (the file time, seconds rounded down to even)" % (
                schluessel, datei["datum"], iso_aus_sekunden(sekunden, True)))
    for schluessel in ("arbeitsdatei", "schluesseltabelle", "ergebnisdatei"):
        datei = d["dateien"][schluessel]
        if deutsch(datei["datum"]) != datei["datum_text"]:
            fehler.append("%s.datum %r and datum_text %r disagree" % (schluessel, datei["datum"], datei["datum_text"]))
    jetzt = d["dateien"]["ergebnisdatei"]["datum"]
    frueh, spaet = iso_aus_sekunden(zeitraum[0], False), iso_aus_sekunden(zeitraum[1], False)
    if not frueh <= jetzt <= spaet:
        fehler.append("ergebnisdatei.datum %r outside the run, %s to %s" % (jetzt, frueh, spaet))
    for i, e in enumerate(d["messzeitraeume"]):
        for feld in ("von", "bis"):
            soll = kalenderdatum(e[feld + "_text"])
            if e[feld] != soll:
                fehler.append("messzeitraeume[%d].%s %r, expected %r (%s_text %r)" % (
                    i, feld, e[feld], soll, feld, e[feld + "_text"]))
    temperatur = d["temperatur"]
    for name in ("tiefste", "hoechste"):
        f = temperaturfehler(temperatur[name], temperatur[name + "_text"], name)
        if f:
            fehler.append(f)
    return fehler


# ---------------------------------------------------------------------------
# The fields the report does not print, by referenz.py's rules

def verschieden(paare):
    """(text, payload) pairs: the distinct texts by the report's comparison,
    sorted, each with the payload of its first occurrence."""
    eintraege = {}
    for text, nutzlast in paare:
        eintraege.setdefault(referenz.sortierschluessel(text), (text, nutzlast))
    return [eintraege[k] for k in sorted(eintraege)]


def erwartete_daten(arbeit, schluessel):
    """The document's lists and temperature by referenz.py's rules, or None
    where its sort order does not cover the values; Integerfehler where the
    run fails."""
    r = referenz
    t_ = aus_1252
    strecken = r.lies_arbeitsdatei(arbeit)
    t = r.lies_schluesseltabelle(schluessel)
    try:
        r.uebersicht(strecken, t, [])
    except r.Unsortierbar:
        return None

    def beobachter(code):
        name, _ = r.suche_beobachter(t, r.streng(code))
        return {"code": t_(code), "name": t_(r.trimme(name))}

    d = {}
    d["arbeitsnummern"] = [t_(e) for e, _ in verschieden((s["ArbNr"], None) for s in strecken)]
    d["arbeitsbereiche"] = [t_(e) for e, _ in verschieden(
        (r.teil(s[k], 1, 4), None) for s in strecken for k in ("PAnf", "PEnd"))]
    tiefste, hoechste = b"99", b"-99"
    for s in strecken:
        wert = r.temperaturwert(s["LuTemp"])
        if wert is None:
            continue
        if wert < r.temperaturwert(tiefste):
            tiefste = s["LuTemp"]
        if wert > r.temperaturwert(hoechste):
            hoechste = s["LuTemp"]
    d["temperatur"] = {"tiefste_text": t_(tiefste), "hoechste_text": t_(hoechste)}
    d["liniennummern"] = [{"wert": t_(roh), "text": t_(e)}
                          for e, roh in verschieden((r.liniennummer(s["Linie"]), s["Linie"]) for s in strecken)]
    codes = [e for e, _ in verschieden((s["Beob"], None) for s in strecken)]
    d["vermessungsstellen"] = []
    d["beobachter"] = []
    for e in codes:
        name, stelle = r.suche_beobachter(t, r.streng(e))
        d["vermessungsstellen"].append({"beobachter": t_(e), "stelle": t_(r.trimme(stelle))})
        d["beobachter"].append({"code": t_(e), "name": t_(r.trimme(name)), "stelle": t_(r.trimme(stelle))})
    d["instrumente"] = []
    for e, _ in verschieden((s["Beob"] + s["Instr"], None) for s in strecken):
        code = r.teil(e, 5, len(e))
        nummer, typ = r.suche_instrument(t, r.streng(code))
        d["instrumente"].append({"beobachter": beobachter(r.teil(e, 1, 4)), "code": t_(r.trimme(code)),
                                 "typ": t_(r.trimme(typ)), "nummer": t_(r.trimme(nummer))})
    d["lattenpaare"] = []
    for e, _ in verschieden((s["Beob"] + s["Latten"] + s["LaStand"], None) for s in strecken):
        code = r.teil(e, 5, 4)
        stand = r.teil(e, 9, 1)
        n1, t1, n2, t2 = r.suche_lattenpaar(t, r.streng(code))
        bolzen = [False, False]
        if stand in (b"1", b"2"):
            z1, z2 = r.streng(r.trimme(n1)), r.streng(r.trimme(n2))
            if z1 != z2:
                kleiner_oben = z1 < z2
                bolzen = [kleiner_oben, not kleiner_oben] if stand == b"1" else [not kleiner_oben, kleiner_oben]
        d["lattenpaare"].append({"beobachter": beobachter(r.teil(e, 1, 4)), "code": t_(code), "stand": t_(stand),
                                 "latten": [{"typ": t_(r.trimme(t1)), "nummer": t_(r.trimme(n1)),
                                             "bolzenlatte": bolzen[0]},
                                            {"typ": t_(r.trimme(t2)), "nummer": t_(r.trimme(n2)),
                                             "bolzenlatte": bolzen[1]}]})
    d["ablesefolgen"] = []
    for e, _ in verschieden((s["Beob"] + s["AblFolge"], None) for s in strecken):
        code = r.teil(e, 5, len(e))
        text1, _, _ = r.suche_ablesefolge(t, r.streng(code))
        d["ablesefolgen"].append({"beobachter": beobachter(r.teil(e, 1, 4)), "code": t_(r.trimme(code)),
                                  "text": t_(r.trimme(text1))})
    d["messgenauigkeiten"] = []
    for e, _ in verschieden((s["Beob"] + s["Genau"], None) for s in strecken):
        code = r.teil(e, 5, len(e))
        d["messgenauigkeiten"].append({"beobachter": beobachter(r.teil(e, 1, 4)), "code": t_(r.trimme(code)),
                                       "bezeichnung": t_(r.trimme(r.suche_fehlergrenze(t, r.streng(code))))})
    d["messzeitraeume"] = []
    for e in codes:
        erster, letzter = b"99991231", b"19000101"
        for s in strecken:
            if s["Beob"] == e:
                k = r.datumsschluessel(s["Datum"])
                if k < erster:
                    erster = k
                if not k < letzter:
                    letzter = k
        von, bis = t_(r.gedruckt(erster)), t_(r.gedruckt(letzter))
        name, _ = r.suche_beobachter(t, r.streng(e))
        # the observer of the period: as in the composite entries, the
        # first four characters of its entry as the code; the name is that
        # of the whole code, as printed
        d["messzeitraeume"].append({"beobachter": {"code": t_(e), "name": t_(r.trimme(name))},
                                    "von": kalenderdatum(von), "bis": kalenderdatum(bis),
                                    "von_text": von, "bis_text": bis})
    return d


def erster_unterschied(ist, soll, pfad=""):
    """The path and values of the first difference of two JSON values (bool
    and number kept apart), or None."""
    if isinstance(soll, dict):
        if not isinstance(ist, dict) or set(ist) != set(soll):
            return "%s: %r, expected keys %r" % (pfad or "document", ist if not isinstance(ist, dict) else list(ist),
                                                 list(soll))
        for k in soll:
            u = erster_unterschied(ist[k], soll[k], pfad + "." + k if pfad else k)
            if u:
                return u
        return None
    if isinstance(soll, list):
        if not isinstance(ist, list):
            return "%s: %r, expected a list" % (pfad, ist)
        for i, (a, b) in enumerate(zip(ist, soll)):
            u = erster_unterschied(a, b, "%s[%d]" % (pfad, i))
            if u:
                return u
        if len(ist) != len(soll):
            return "%s: %d entries, expected %d" % (pfad, len(ist), len(soll))
        return None
    if type(ist) is not type(soll) or ist != soll:
        return "%s: %r, expected %r" % (pfad, ist, soll)
    return None


# ---------------------------------------------------------------------------
# One case

def lies_json(daten):
    """The document from its bytes, or (None, what is wrong)."""
    if daten.startswith(b"\xef\xbb\xbf"):
        return None, "the JSON file begins with a byte order mark"
    try:
        text = daten.decode("utf-8")
    except UnicodeDecodeError as f:
        return None, "the JSON file is no UTF-8: %s" % f

    def ohne_doppelte(paare):
        namen = [k for k, _ in paare]
        doppelt = sorted({k for k in namen if namen.count(k) > 1})
        if doppelt:
            raise ValueError("duplicate keys %r" % doppelt)
        return dict(paare)

    def keine_konstante(name):
        raise ValueError("%s is no JSON" % name)

    try:
        d = json.loads(text, object_pairs_hook=ohne_doppelte, parse_constant=keine_konstante)
    except ValueError as f:
        return None, "the JSON file does not parse: %s" % f
    return d, None


class Pruefer:
    def __init__(self, cli, validator, behalte):
        self.cli = cli
        self.validator = validator
        self.behalte = behalte

    def lauf(self, ordner, argumente):
        return subprocess.run([self.cli] + argumente, cwd=ordner, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE)

    def pruefe(self, name, ordner, arbeit, schluessel, titel, dateizeiten, soll_code=None, soll_json=None,
               eingaben=None):
        """Both runs in ordner, which holds the inputs; returns (messages, code)."""
        fehler = []
        vorher = sorted(os.listdir(ordner))
        text_lauf = self.lauf(ordner, ["--still", arbeit, schluessel, ERGEBNIS, titel])
        nachher = sorted(os.listdir(ordner))
        bericht = None
        if text_lauf.returncode == 0 and nachher != sorted(vorher + [ERGEBNIS]):
            fehler.append("the text run (exit status 0) left %r, expected only %s besides the inputs" % (
                sorted((set(nachher) ^ set(vorher)) - {ERGEBNIS}) or "no result file", ERGEBNIS))
        elif text_lauf.returncode == 0:
            with open(os.path.join(ordner, ERGEBNIS), "rb") as f:
                bericht = f.read()
            os.remove(os.path.join(ordner, ERGEBNIS))
        elif nachher != vorher:
            fehler.append("the failing text run (exit status %d) changed the folder: %r" % (
                text_lauf.returncode, sorted(set(nachher) ^ set(vorher))))
        anfang = time.time()
        json_lauf = self.lauf(ordner, ["--json", arbeit, schluessel, ERGEBNIS, titel])
        ende = time.time()
        nachher = sorted(os.listdir(ordner))
        code = json_lauf.returncode
        meldung = json_lauf.stderr.decode("utf-8", "replace").strip()
        if code != text_lauf.returncode:
            fehler.append("exit status %d with --json, %d without (%s)" % (code, text_lauf.returncode, meldung))
        if soll_code is not None and text_lauf.returncode != soll_code:
            fehler.append("exit status %d, expected %d" % (text_lauf.returncode, soll_code))
        if code != 0:
            if nachher != vorher:
                fehler.append("the failing --json run (exit status %d) changed the folder: %r" % (
                    code, sorted(set(nachher) ^ set(vorher))))
        elif nachher != sorted(vorher + [ERGEBNIS]):
            fehler.append("the --json run (exit status 0) left %r, expected only %s besides the inputs" % (
                sorted((set(nachher) ^ set(vorher)) - {ERGEBNIS}) or "no result file", ERGEBNIS))
        else:
            with open(os.path.join(ordner, ERGEBNIS), "rb") as f:
                daten = f.read()
            fehler += self.pruefe_dokument(daten, bericht, dateizeiten, (anfang, ende), titel, soll_json, eingaben)
        if fehler and self.behalte:
            ziel = os.path.join(self.behalte, name)
            shutil.rmtree(ziel, ignore_errors=True)
            shutil.copytree(ordner, ziel)
            if bericht is not None:
                with open(os.path.join(ziel, "bericht.txt"), "wb") as f:
                    f.write(bericht)
        return fehler, code

    def pruefe_dokument(self, daten, bericht, dateizeiten, zeitraum, titel, soll_json, eingaben):
        d, fehler = lies_json(daten)
        if fehler:
            return [fehler]
        fehler = ["schema: %s at %s" % (f.message, "/".join(str(p) for p in f.absolute_path) or "top")
                  for f in sorted(self.validator.iter_errors(d), key=lambda f: list(map(str, f.absolute_path)))]
        if fehler:
            return fehler[:3]
        titel_text = titel.decode("utf-8") if isinstance(titel, bytes) and ist_utf8(titel) else \
            aus_1252(titel) if isinstance(titel, bytes) else titel
        if d["titel"] != titel_text:
            fehler.append("titel %r, expected %r" % (d["titel"], titel_text))
        try:
            aus_json = bericht_aus_json(d)
        except ValueError as f:
            fehler.append(str(f))
        else:
            if bericht is None:
                fehler.append("no text report to compare")
            else:
                u = vergleiche_berichte(bericht, aus_json)
                if u:
                    fehler.append(u)
        fehler += datumsfehler(d, dateizeiten, zeitraum)
        if soll_json is not None:
            ohne_jetzt = json.loads(json.dumps(d))
            for feld in ("datum", "datum_text"):
                del ohne_jetzt["dateien"]["ergebnisdatei"][feld]
            u = erster_unterschied(ohne_jetzt, soll_json)
            if u:
                fehler.append("against erwartet.json: " + u)
        if eingaben is not None:
            try:
                soll = erwartete_daten(*eingaben)
            except referenz.Integerfehler as f:
                fehler.append("referenz.py's rules fail on %r (code 22)" % f.text)
                soll = None
            if soll is not None:
                ist = {k: d[k] for k in soll}
                # the numbers of the temperature are checked above
                ist["temperatur"] = {k: d["temperatur"][k] for k in soll["temperatur"]}
                u = erster_unterschied(ist, soll)
                if u:
                    fehler.append("against referenz.py's rules: " + u)
        return fehler


def ist_utf8(daten):
    try:
        daten.decode("utf-8")
        return True
    except UnicodeDecodeError:
        return False


def stelle_bereit(ordner, dateien, zeiten):
    """Copies or writes the inputs into a fresh folder and sets their times."""
    shutil.rmtree(ordner, ignore_errors=True)
    os.makedirs(ordner)
    for (name, inhalt), zeit in zip(dateien, zeiten):
        pfad = os.path.join(ordner, name)
        with open(pfad, "wb") as f:
            f.write(inhalt)
        os.utime(pfad, (zeit, zeit))


def lies(pfad):
    with open(pfad, "rb") as f:
        return f.read()


def fall_aus_ordner(quelle):
    """Inputs, title and expected code of a case folder of tests/faelle or
    tests/json/faelle (the layout of tests/Faelle_test.cpp)."""
    def optional(name, vorgabe):
        pfad = os.path.join(quelle, name)
        return lies(pfad) if os.path.exists(pfad) else vorgabe

    # an empty file stays empty; only a missing one is the sample's
    arbeit = optional("arbeit.txt", lies(os.path.join(BEISPIELE, "arbeit.txt")))
    schluessel = optional("schluessel.txt", lies(os.path.join(BEISPIELE, "schluessel.txt")))
    titel = optional("titel.txt", os.path.basename(quelle).encode())
    code = int(optional("code.txt", b"0"))
    erwartet = optional("erwartet.json", None)
    return arbeit, schluessel, titel, code, json.loads(erwartet.decode("utf-8")) if erwartet is not None else None


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--cli", required=True, help="the mirelund command")
    p.add_argument("--anzahl", type=int, default=500, help="number of random cases")
    p.add_argument("--seed", type=int, default=20070622)
    p.add_argument("--behalte", help="folder for the files of failing cases")
    a = p.parse_args()
    a.cli = os.path.abspath(a.cli)
    # the German settings of the tests (the dates), UTC for the file times
    os.environ["LC_ALL"] = "de_DE.UTF-8"
    os.environ["TZ"] = "UTC"
    time.tzset()
    if a.behalte:
        a.behalte = os.path.abspath(a.behalte)

    with open(SCHEMA, encoding="utf-8") as f:
        schema = json.load(f)
    klasse = jsonschema.validators.validator_for(schema)
    klasse.check_schema(schema)
    pruefer = Pruefer(a.cli, klasse(schema), a.behalte)
    beginn = time.time()
    ergebnisse = []  # (group, name, messages, code)

    with tempfile.TemporaryDirectory(prefix="json-test-") as tmp:
        # the cases of tests/faelle and the fixtures of tests/json/faelle
        for gruppe, wurzel, zeit_schluessel in (("faelle", FAELLE, ZEIT_SCHLUESSEL),
                                                ("json/faelle", EIGENE_FAELLE, ZEIT_SCHLUESSEL_MITTERNACHT)):
            for name in sorted(os.listdir(wurzel)):
                quelle = os.path.join(wurzel, name)
                if not os.path.isdir(quelle):
                    continue
                arbeit, schluessel, titel, code, erwartet = fall_aus_ordner(quelle)
                ordner = os.path.join(tmp, gruppe.replace("/", "-") + "-" + name)
                zeiten = (ZEIT_ARBEIT, zeit_schluessel)
                stelle_bereit(ordner, (("arbeit.txt", arbeit), ("schluessel.txt", schluessel)), zeiten)
                fehler, ist = pruefer.pruefe(gruppe.replace("/", "-") + "-" + name, ordner, "arbeit.txt",
                                             "schluessel.txt", titel, zeiten, code, erwartet, (arbeit, schluessel))
                ergebnisse.append((gruppe, name, fehler, ist))
                shutil.rmtree(ordner, ignore_errors=True)

        # the bundled sample, in place, named by its full path
        ordner = os.path.join(tmp, "beispiel")
        os.makedirs(ordner)
        dateien = [os.path.join(BEISPIELE, n) for n in ("arbeit.txt", "schluessel.txt")]
        fehler, ist = pruefer.pruefe("beispiel", ordner, dateien[0], dateien[1], b"Beispielauswertung",
                                     [os.stat(d).st_mtime for d in dateien], 0, None,
                                     tuple(lies(d) for d in dateien))
        ergebnisse.append(("examples", "arbeit.txt + schluessel.txt", fehler, ist))

        # random cases of referenz.py's generator
        def zufallsfall(fall):
            r = random.Random(a.seed * 1000003 + fall)
            g = referenz.Generator(r)
            arbeit = g.arbeitsdatei()
            schluessel = g.schluesseltabelle()
            # a title of names' characters, in UTF-8 or as Windows-1252 bytes
            text = "Fall %d %s" % (fall, g.name(20))
            titel = text.encode("utf-8") if r.random() < 0.5 else text.encode("cp1252")
            try:
                referenz.bericht(arbeit, schluessel, (b"a", b"s", b"e"), (0, 0), b"")
                soll_code = 0
            except referenz.Integerfehler:
                soll_code = 22
            ordner = os.path.join(tmp, "f%d" % fall)
            zeiten = (ZEIT_ARBEIT, ZEIT_SCHLUESSEL)
            stelle_bereit(ordner, (("arbeit.txt", arbeit), ("schluessel.txt", schluessel)), zeiten)
            try:
                fehler, ist = pruefer.pruefe("fall%d" % fall, ordner, "arbeit.txt", "schluessel.txt", titel, zeiten,
                                             soll_code, None, (arbeit, schluessel))
            finally:
                shutil.rmtree(ordner, ignore_errors=True)
            return ("random", "case %d (seed %d)" % (fall, a.seed), fehler, ist)

        # each case has a folder and a random source of its own, so the
        # results do not depend on the order in which the threads take them
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            ergebnisse += list(pool.map(zufallsfall, range(a.anzahl)))

    fehlerhaft = [e for e in ergebnisse if e[2]]
    for gruppe, name, fehler, _ in fehlerhaft[:15]:
        print("%s %s: %s" % (gruppe, name, "; ".join(fehler)))
    gruppen = {}
    for gruppe, _, fehler, code in ergebnisse:
        g = gruppen.setdefault(gruppe, [0, 0, {}])
        g[0] += 1
        g[1] += bool(fehler)
        g[2][code] = g[2].get(code, 0) + 1
    for gruppe, (anzahl, falsch, codes) in gruppen.items():
        print("%-12s %5d cases, %d failing; exit statuses %s" % (gruppe, anzahl, falsch, dict(sorted(codes.items()))))
    print("%d cases, %d failing, %.1f s" % (len(ergebnisse), len(fehlerhaft), time.time() - beginn))
    return 1 if fehlerhaft else 0


if __name__ == "__main__":
    sys.exit(main())
