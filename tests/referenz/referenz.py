#!/usr/bin/env python3
"""A second, deliberately plain implementation of the header data report,
and a differential test of the mirelund command against it.

The reference reads a work file and a key table (bytes, Windows-1252) and
gives the report as a list of lines, or the failure of a strict integer
conversion.  It is written step by step from the rules of the report, not
from the C++ code: every look-up scans its whole list, the measuring period
visits every section per observer.

The report comparison is the locale collation with case ignored; the
reference knows it only for texts of the characters in SORTIERBAR, for which
the order is: blank, "_", "-", ",", ";", ":", ".", double quote, "(", ")",
"*", "/", "#", "+", "$", digits, letters (a letter and its capital equal).  The generator keeps every sorted value to
these characters; a case whose sorted values leave them is an error of the
generator.

    referenz.py --cli PATH [--anzahl N] [--seed S] [--behalte DIR]
"""

import argparse
import concurrent.futures
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time


class Integerfehler(Exception):
    def __init__(self, text):
        super().__init__(text)
        self.text = text


# ---------------------------------------------------------------------------
# Text rules

def zeilen(inhalt):
    """Lines of a file content: CR, LF or CR LF end a line, NUL ends all."""
    nul = inhalt.find(b"\0")
    if nul >= 0:
        inhalt = inhalt[:nul]
    if not inhalt:
        return []
    ergebnis = re.split(rb"\r\n|\r|\n", inhalt)
    if inhalt.endswith((b"\r", b"\n")):
        ergebnis.pop()  # a line break at the very end adds no empty line
    return ergebnis


def gross(text):
    return bytes(c - 32 if 97 <= c <= 122 else c for c in text)


def trimme(text):
    a = 0
    b = len(text)
    while a < b and text[a] <= 32:
        a += 1
    while b > a and text[b - 1] <= 32:
        b -= 1
    return text[a:b]


def teil(text, start, anzahl):
    """Substring from position start (from 1), anzahl characters."""
    if anzahl < 0:
        return b""
    if start < 1:
        start = 1
    if start > len(text):
        return b""
    return text[start - 1:start - 1 + anzahl]


def lies_zahl(text):
    """(ok, value): value is the number read, or on failure the number of
    the digits read before the failing character, without sign."""
    i = 0
    n = len(text)
    while i < n and text[i] == 32:
        i += 1
    negativ = False
    hexa = False
    if i < n:
        c = text[i]
        if c == ord("-"):
            negativ = True
            i += 1
        elif c == ord("+"):
            i += 1
        elif c in b"$xX":
            hexa = True
            i += 1
        elif c == ord("0") and i + 1 < n and text[i + 1] in b"xX":
            hexa = True
            i += 2
    wert = 0
    ziffern = 0
    if hexa:
        bedeutend = 0
        while i < n:
            c = chr(text[i])
            if c not in "0123456789abcdefABCDEF":
                break
            h = int(c, 16)
            if bedeutend == 0 and h == 0:
                pass
            else:
                if bedeutend == 8:
                    break
                bedeutend += 1
            wert = wert * 16 + h
            ziffern += 1
            i += 1
        ok = ziffern > 0 and i == n
        if wert >= 2 ** 31:
            wert -= 2 ** 32
        return ok, wert
    grenze = 2 ** 31 if negativ else 2 ** 31 - 1
    while i < n and 48 <= text[i] <= 57:
        neu = wert * 10 + text[i] - 48
        if neu > grenze:
            break
        wert = neu
        ziffern += 1
        i += 1
    if ziffern > 0 and i == n:
        return True, -wert if negativ else wert
    if wert >= 2 ** 31:
        wert -= 2 ** 32
    return False, wert


def streng(text):
    ok, wert = lies_zahl(text)
    if not ok:
        raise Integerfehler(text)
    return wert


def nachsichtig(text):
    return lies_zahl(text)[1]


# ---------------------------------------------------------------------------
# Work file

KOPFSCHLUESSEL = {
    b"VERSION": "Formatversion", b"ARB_NR": "ArbNr", b"DATUM": "Datum", b"ZEIT(B)": "ZeitB",
    b"LINIE(S)": "Linie", b"INSTR": "Instr", b"LA_STAND": "LaStand", b"LA_TEIL": "LaTeil",
    b"LATTEN": "Latten", b"LA_UNTER": "LaUnter", b"BEOB": "Beob", b"GENAU": "Genau",
    b"ABLFOLGE": "AblFolge", b"H/R/ABBR": "HRAbbr", b"ART_MSG": "ArtMsg", b"LU_TEMP": "LuTemp",
    b"LU_FEUCHT": "LuFeucht", b"BEDECK": "Bedeck", b"WIND": "Wind", b"BESOND": "Besond",
    b"VERKEHR": "Verkehr", b"BODEN": "Boden", b"P_ANF": "PAnf", b"P_END": "PEnd",
}


_UNQUOTIERT = re.compile(rb"([^\x01-\x20,]*)[\x01-\x20]*(?:,[\x01-\x20]*)?")


def kommatext(zeile):
    def blank(c):
        return 1 <= c <= 32

    if b'"' not in zeile:
        # no quoted token: each step takes a token (empty only before a
        # comma), the blanks after it and one comma with its blanks
        tokens = []
        i = 0
        n = len(zeile)
        while i < n and blank(zeile[i]):
            i += 1
        while i < n:
            m = _UNQUOTIERT.match(zeile, i)
            tokens.append(m.group(1))
            i = m.end()
        return tokens

    tokens = []
    i = 0
    n = len(zeile)
    while i < n and blank(zeile[i]):
        i += 1
    while i < n:
        if zeile[i] == 34:
            wert = bytearray()
            i += 1
            while i < n:
                if zeile[i] == 34:
                    if i + 1 < n and zeile[i + 1] == 34:
                        wert.append(34)
                        i += 2
                        continue
                    i += 1
                    break
                wert.append(zeile[i])
                i += 1
            tokens.append(bytes(wert))
        else:
            j = i
            while j < n and zeile[j] != 44 and not blank(zeile[j]):
                j += 1
            tokens.append(zeile[i:j])
            i = j
        while i < n and blank(zeile[i]):
            i += 1
        if i < n and zeile[i] == 44:
            i += 1
            while i < n and blank(zeile[i]):
                i += 1
    return tokens


def lies_arbeitsdatei(inhalt):
    strecken = []
    aktuell = None
    for zeile in zeilen(inhalt):
        tokens = kommatext(gross(zeile))
        if not tokens:
            continue
        if tokens[0] == b"VERSION":
            aktuell = {feld: b"" for feld in KOPFSCHLUESSEL.values()}
            strecken.append(aktuell)
        if aktuell is None:
            continue
        for i in range(len(tokens) - 1):
            feld = KOPFSCHLUESSEL.get(tokens[i])
            if feld:
                aktuell[feld] = tokens[i + 1]
    return strecken


def liniennummer(linie):
    if not linie:
        return b""
    c = linie[0:1]
    if c in (b"1", b"2", b"5"):
        text = b"(" + c + b")" + teil(linie, 2, 3)
        suffix = nachsichtig(teil(linie, 5, 2))
        if 1 <= suffix <= 26:
            text += bytes([96 + suffix])
        elif suffix != 0:
            text += b"xx"
        return text
    if c in (b"3", b"4"):
        return b"(" + c + b")" + teil(linie, 2, 5)
    return linie


# ---------------------------------------------------------------------------
# Key table

# (list, [(field, first column, last column, integer?)])
SPALTEN = [
    ("Stellen", [("Schluessel", 1, 4, True), ("Bezeichnung", 6, 37, False)]),
    ("Beobachter", [("Schluessel", 1, 4, True), ("Name", 6, 29, False), ("StelleNr", 32, 35, True)]),
    ("Instrumenttypen", [("Schluessel", 3, 4, True), ("Bezeichnung", 6, 29, False)]),
    ("Lattentypen", [("Schluessel", 3, 4, True), ("Bezeichnung", 6, 29, False)]),
    ("Ablesefolgen", [("Schluessel", 4, 4, True), ("Text1", 13, 21, False), ("Text2", 28, 29, False),
                      ("Text3", 37, 45, False)]),
    ("Instrumentnummern", [("Schluessel", 1, 4, True), ("Nummer", 6, 13, False), ("TypNr", 15, 16, True)]),
    ("Lattennummern", [("Schluessel", 1, 4, True), ("Nummer1", 6, 13, False), ("TypNr1", 15, 16, True),
                       ("Nummer2", 26, 33, False), ("TypNr2", 35, 36, True)]),
    ("Messarten", [("Schluessel", 3, 4, True), ("Bezeichnung", 6, 45, False)]),
] + [(name, [("Schluessel", 3, 4, True), ("Bezeichnung", 6, 37, False)])
     for name in ("Besonderheiten", "Punktarten", "Winde", "Luftfeuchten", "Verkehre", "Boeden",
                  "Lattenuntersaetze", "Ordnungen")] + [
    ("Fehlergrenzen", [("Schluessel", 3, 4, True), ("Bezeichnung", 6, 45, False)]),
]


def lies_schluesseltabelle(inhalt):
    tabelle = {name: [] for name, _ in SPALTEN}
    abschnitt = 1
    for zeile in zeilen(inhalt):
        if zeile == b"":
            continue
        if zeile[0:1] == b"*":
            continue
        if zeile[0:4] == b" -99":
            abschnitt += 1
            continue
        if 1 <= abschnitt <= 17:
            name, felder = SPALTEN[abschnitt - 1]
            satz = {}
            for feld, a, b, ganz in felder:
                t = teil(zeile, a, b - a + 1)
                satz[feld] = nachsichtig(t) if ganz else t
            tabelle[name].append(satz)
    return tabelle


def verbinde(ausgabe, liste, code):
    for satz in liste:
        if satz["Schluessel"] == code:
            ausgabe = satz["Bezeichnung"]
    return ausgabe


def suche_beobachter(t, code):
    name, stelle = b"0", b"0"
    for satz in t["Beobachter"]:
        if satz["Schluessel"] == code:
            name = satz["Name"]
            stelle = verbinde(stelle, t["Stellen"], satz["StelleNr"])
    return name, stelle


def suche_instrument(t, code):
    nummer, typ = b"0", b"0"
    for satz in t["Instrumentnummern"]:
        if satz["Schluessel"] == code:
            nummer = satz["Nummer"]
            typ = verbinde(typ, t["Instrumenttypen"], satz["TypNr"])
    return nummer, typ


def suche_lattenpaar(t, code):
    n1, t1, n2, t2 = b"0", b"0", b"0", b"0"
    for satz in t["Lattennummern"]:
        if satz["Schluessel"] == code:
            n1 = satz["Nummer1"]
            t1 = verbinde(t1, t["Lattentypen"], satz["TypNr1"])
            n2 = satz["Nummer2"]
            t2 = verbinde(t2, t["Lattentypen"], satz["TypNr2"])
            if n1 > n2:  # bytes compare as unsigned, a prefix is smaller
                n1, n2 = n2, n1
                t1, t2 = t2, t1
    return n1, t1, n2, t2


def suche_ablesefolge(t, code):
    texte = (b"0", b"0", b"0")
    for satz in t["Ablesefolgen"]:
        if satz["Schluessel"] == code:
            texte = (satz["Text1"], satz["Text2"], satz["Text3"])
    return texte


def suche_fehlergrenze(t, code):
    bezeichnung = b""
    for satz in t["Fehlergrenzen"]:
        if satz["Schluessel"] == code:
            bezeichnung = satz["Bezeichnung"]
    return bezeichnung


# ---------------------------------------------------------------------------
# Report

SORTIERBAR = b" _-,;:.\"()*/#+$0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"
_RANG = {}
for _i, _c in enumerate(SORTIERBAR):
    _RANG[_c] = _i
for _c in range(97, 123):
    _RANG[_c] = _RANG[_c - 32]


class Unsortierbar(Exception):
    pass


def sortierschluessel(text):
    try:
        return tuple(_RANG[c] for c in text)
    except KeyError:
        raise Unsortierbar(text)


class Werteliste:
    def __init__(self):
        self.eintraege = {}

    def leeren(self):
        self.eintraege = {}

    def hinzu(self, text):
        self.eintraege.setdefault(sortierschluessel(text), text)

    def liste(self):
        return [self.eintraege[k] for k in sorted(self.eintraege)]


def umbrechen(werte, n, bericht):
    zeile = b""
    zaehler = 0
    for eintrag in werte.liste():
        zaehler += 1
        zeile += b"  " + eintrag
        if zaehler == n:
            bericht.append(zeile)
            zeile = b""
            zaehler = 0
    if zaehler > 0:
        bericht.append(zeile)


def temperaturwert(text):
    """The value of a temperature text, or None where it takes no part."""
    s = text[1:] if text[:1] == b"-" else text
    if not s or any(c < 48 or c > 57 for c in s):
        return None
    return int(text)


def datumsschluessel(datum):
    return teil(datum, 5, 4) + teil(datum, 3, 2) + teil(datum, 1, 2)


def gedruckt(schluessel):
    return teil(schluessel, 7, 2) + b"." + teil(schluessel, 5, 2) + b"." + teil(schluessel, 1, 4)


def uebersicht(strecken, t, bericht):
    w = Werteliste()
    bericht.append(b"-" * 70)

    w.leeren()
    for s in strecken:
        w.hinzu(s["ArbNr"])
    bericht.append(b"Arbeitsnummer(n):")
    umbrechen(w, 7, bericht)

    w.leeren()
    for s in strecken:
        w.hinzu(teil(s["PAnf"], 1, 4))
        w.hinzu(teil(s["PEnd"], 1, 4))
    bericht.append(b"Arbeitsbereich (TK25):")
    umbrechen(w, 11, bericht)

    tiefste, hoechste = b"99", b"-99"
    for s in strecken:
        wert = temperaturwert(s["LuTemp"])
        if wert is None:
            continue
        if wert < temperaturwert(tiefste):
            tiefste = s["LuTemp"]
        if wert > temperaturwert(hoechste):
            hoechste = s["LuTemp"]
    bericht.append(b"Temperatur (Luft):")
    bericht.append(b"  " + tiefste + b" bis " + hoechste + b" Grad Celsius")

    w.leeren()
    for s in strecken:
        w.hinzu(liniennummer(s["Linie"]))
    bericht.append(b"Linien- Schleifennummer(n):")
    umbrechen(w, 7, bericht)

    w.leeren()
    for s in strecken:
        w.hinzu(s["Beob"])
    bericht.append(b"Vermessungsstelle(n):")
    for e in w.liste():
        name, stelle = suche_beobachter(t, streng(e))
        bericht.append(b"  " + trimme(stelle))

    bericht.append(b"Beobachter:")
    for e in w.liste():
        name, stelle = suche_beobachter(t, streng(e))
        bericht.append(b"  " + e + b" = " + trimme(name) + b" / " + trimme(stelle))

    w.leeren()
    for s in strecken:
        w.hinzu(s["Beob"] + s["Instr"])
    bericht.append(b"Instrument(e):")
    for e in w.liste():
        name, _ = suche_beobachter(t, streng(teil(e, 1, 4)))
        code = teil(e, 5, len(e))
        nummer, typ = suche_instrument(t, streng(code))
        bericht.append(b"  " + trimme(name) + b" : " + trimme(code) + b" = " + trimme(typ) + b", Nr." +
                       trimme(nummer))

    w.leeren()
    for s in strecken:
        w.hinzu(s["Beob"] + s["Latten"] + s["LaStand"])
    bericht.append(b"Lattenpaar(e):")
    for e in w.liste():
        name, _ = suche_beobachter(t, streng(teil(e, 1, 4)))
        code = teil(e, 5, 4)
        n1, t1, n2, t2 = suche_lattenpaar(t, streng(code))
        praefix = b"  " + trimme(name) + b" : " + code + b" = "
        erste = praefix + trimme(t1) + b", Nr." + trimme(n1)
        zweite = b" " * len(praefix) + trimme(t2) + b", Nr." + trimme(n2)
        stand = teil(e, 9, 1)
        if stand in (b"1", b"2"):
            z1 = streng(trimme(n1))
            z2 = streng(trimme(n2))
            if stand == b"1":
                if z1 < z2:
                    erste += b" = Bolzenlatte"
                elif z2 < z1:
                    zweite += b" = Bolzenlatte"
            else:
                if z1 > z2:
                    erste += b" = Bolzenlatte"
                elif z2 > z1:
                    zweite += b" = Bolzenlatte"
        bericht.append(erste)
        bericht.append(zweite)

    w.leeren()
    for s in strecken:
        w.hinzu(s["Beob"] + s["AblFolge"])
    bericht.append(b"Ablesefolge(n):")
    for e in w.liste():
        name, _ = suche_beobachter(t, streng(teil(e, 1, 4)))
        text1, _, _ = suche_ablesefolge(t, streng(teil(e, 5, len(e))))
        bericht.append(b"  " + trimme(name) + b" = " + trimme(text1))

    w.leeren()
    for s in strecken:
        w.hinzu(s["Beob"] + s["Genau"])
    bericht.append(b"Vorg. Messgenauigkeit(en):")
    for e in w.liste():
        name, _ = suche_beobachter(t, streng(teil(e, 1, 4)))
        bezeichnung = suche_fehlergrenze(t, streng(teil(e, 5, len(e))))
        bericht.append(b"  " + trimme(name) + b" = " + trimme(bezeichnung))

    w.leeren()
    for s in strecken:
        w.hinzu(s["Beob"])
    bericht.append(b"Messzeitraum:")
    for e in w.liste():
        erster, letzter = b"99991231", b"19000101"
        for s in strecken:
            if s["Beob"] == e:
                k = datumsschluessel(s["Datum"])
                if k < erster:
                    erster = k
                if not k < letzter:
                    letzter = k
        name, _ = suche_beobachter(t, streng(e))
        bericht.append(b"  " + trimme(name) + b" = " + gedruckt(erster) + b" bis " + gedruckt(letzter))


def zeittext(sekunden):
    """German date and time text of a file time, seconds rounded down to even."""
    tm = time.localtime(sekunden)
    text = "%02d.%02d.%04d" % (tm.tm_mday, tm.tm_mon, tm.tm_year)
    s = tm.tm_sec - tm.tm_sec % 2
    if (tm.tm_hour, tm.tm_min, s) != (0, 0, 0):
        text += " %02d:%02d:%02d" % (tm.tm_hour, tm.tm_min, s)
    return text.encode()


def bericht(arbeit, schluessel, namen, zeiten, titel):
    """The report lines, or the text whose strict conversion failed (as
    Integerfehler).  namen: work file, key table, result file; zeiten: file
    times of the first two."""
    strecken = lies_arbeitsdatei(arbeit)
    t = lies_schluesseltabelle(schluessel)
    b = [b"=" * 70, titel, b"=" * 70,
         b"Arbeitsdatei:", b"  " + namen[0], b"  " + zeittext(zeiten[0]),
         b"Schl\xfcsseltabelle:", b"  " + namen[1], b"  " + zeittext(zeiten[1]),
         b"Ergebnisdatei:", b"  " + namen[2], b"  (jetzt)"]
    uebersicht(strecken, t, b)
    b.append(b"=" * 70)
    return b


# ---------------------------------------------------------------------------
# Random work files and key tables

ZIFFERN = "0123456789"
GROSS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"


def zufallstext(r, alphabet, lo, hi):
    return "".join(r.choice(alphabet) for _ in range(r.randint(lo, hi)))


class Generator:
    def __init__(self, r):
        self.r = r
        self.beobachter = ["%04d" % r.randint(100, 130) for _ in range(r.randint(1, 5))]
        self.stellen = ["%04d" % r.randint(1000, 1010) for _ in range(r.randint(1, 4))]
        self.instrumente = ["%04d" % r.randint(10, 30) for _ in range(r.randint(1, 4))]
        self.latten = ["%04d" % r.randint(500, 520) for _ in range(r.randint(1, 4))]
        self.folgen = [str(r.randint(0, 9)) for _ in range(3)]
        self.grenzen = [str(r.randint(1, 12)) for _ in range(3)]
        self.typen = [str(r.randint(1, 6)) for _ in range(3)]
        self.blatt = ["%04d" % r.randint(3820, 3830) for _ in range(r.randint(1, 16))]

    # -- key table ---------------------------------------------------------

    def name(self, breite):
        r = self.r
        zeichen = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,-()/\xe4\xf6\xfc\xdf\xc4\xd6\xdc"
        text = zufallstext(r, zeichen, 0, breite + 3)
        if r.random() < 0.1:
            text = " " * r.randint(1, 3) + text
        if r.random() < 0.05:
            text += "\t"
        return text

    def code(self, wert, breite):
        """A code written into columns of the given width, now and then in an
        odd form that the lenient conversion still reads."""
        r = self.r
        w = int(wert)
        x = r.random()
        if x < 0.04 and breite == 4:
            return ("$%X" % w).ljust(4)[:4] if w < 0x1000 else str(w).rjust(4)
        if x < 0.07:
            return (str(w) + "AB")[:breite].ljust(breite) if len(str(w)) < breite else str(w).rjust(breite)
        if x < 0.10:
            return str(w).ljust(breite)
        if x < 0.12:
            return zufallstext(r, "AB -", breite, breite)
        return str(w).rjust(breite, "0" if breite == 4 and r.random() < 0.5 else " ")

    def zeile(self, teile, kurz=True):
        z = ""
        for spalte, text in teile:
            if len(z) < spalte - 1:
                z += " " * (spalte - 1 - len(z))
            z = z[:spalte - 1] + text + z[spalte - 1 + len(text):]
        if kurz and self.r.random() < 0.08:
            z = z[:self.r.randint(0, len(z))]
        return z

    def staffnummer(self):
        r = self.r
        x = r.random()
        zahl = str(r.choice([9, 10, 99, 100, -3, -20, 0, r.randint(1, 99999), r.randint(24800, 24820)]))
        if x < 0.03:
            zahl = zufallstext(r, "AB12", 1, 4)
        if r.random() < 0.5:
            return zahl.rjust(8)
        return zahl.ljust(8)

    def schluesseltabelle(self):
        r = self.r
        abschnitte = [[] for _ in range(17)]
        abschnitte[0] = [self.zeile([(1, self.code(c, 4)), (6, self.name(32))])
                         for c in self.stellen + r.choices(self.stellen, k=r.randint(0, 1))]
        abschnitte[1] = [self.zeile([(1, self.code(c, 4)), (6, self.name(24)),
                                     (32, self.code(r.choice(self.stellen + ["1099"]), 4))])
                         for c in self.beobachter + r.choices(self.beobachter, k=r.randint(0, 1))
                         if r.random() < 0.9]
        for k in (2, 3):
            abschnitte[k] = [self.zeile([(3, self.code(c, 2)), (6, self.name(24))]) for c in self.typen]
        abschnitte[4] = [self.zeile([(4, self.code(c, 1)), (13, self.name(9)), (28, self.name(2)),
                                     (37, self.name(9))]) for c in self.folgen]
        abschnitte[5] = [self.zeile([(1, self.code(c, 4)), (6, self.staffnummer()),
                                     (15, self.code(r.choice(self.typen + ["7"]), 2))])
                         for c in self.instrumente + r.choices(self.instrumente, k=r.randint(0, 1))]
        abschnitte[6] = [self.zeile([(1, self.code(c, 4)), (6, self.staffnummer()),
                                     (15, self.code(r.choice(self.typen + ["7"]), 2)),
                                     (26, self.staffnummer()),
                                     (35, self.code(r.choice(self.typen + ["8"]), 2))])
                         for c in self.latten + r.choices(self.latten, k=r.randint(0, 2))]
        for k in range(7, 16):
            abschnitte[k] = [self.zeile([(3, self.code(str(r.randint(0, 9)), 2)), (6, self.name(32))])
                             for _ in range(r.randint(0, 3))]
        abschnitte[16] = [self.zeile([(3, self.code(c, 2)), (6, self.name(40))])
                          for c in self.grenzen + r.choices(self.grenzen, k=r.randint(0, 1))]
        for a in abschnitte:
            r.shuffle(a)
        zeilen = ["* Schluesseltabelle " + zufallstext(r, GROSS, 0, 10)]
        anzahl = 17 if r.random() < 0.9 else r.randint(0, 17)
        for k in range(anzahl):
            if r.random() < 0.2:
                zeilen.append("* %d: Abschnitt -99" % (k + 1))
            for z in abschnitte[k]:
                zeilen.append(z)
                if r.random() < 0.05:
                    zeilen.append("")
            zeilen.append(" -99" + (" Ende" if r.random() < 0.1 else ""))
        if anzahl < 17:
            zeilen += abschnitte[anzahl]
        if r.random() < 0.2:
            zeilen += ["0101 danach ignoriert", " -99", "* x"]
        return self.verbinde(zeilen)

    def verbinde(self, zeilen):
        r = self.r
        ende = r.choice(["\r\n"] * 6 + ["\n", "\r"])
        text = ende.join(zeilen)
        if r.random() < 0.9:
            text += ende
        return text.encode("cp1252")

    # -- work file ---------------------------------------------------------

    def codewert(self, pool, fehler=0.006):
        r = self.r
        x = r.random()
        if x < fehler:
            return r.choice(["A1", "1A", "12 ", "-", "0X", "$"])
        if x < 0.02:
            return " " + r.choice(pool)  # a leading blank passes the conversion
        if x < 0.05:
            return str(r.randint(0, 40))
        if x < 0.08:
            return "%04d" % r.randint(0, 9999)
        return r.choice(pool)

    def datum(self):
        r = self.r
        x = r.random()
        if x < 0.05:
            return zufallstext(r, ZIFFERN, 0, 10)
        jahr = r.choice([2007, 2007, 2006, 1899, 1900, 1850, 2100])
        return "%02d%02d%04d" % (r.randint(1, 28), r.randint(1, 12), jahr)

    def temperatur(self):
        r = self.r
        x = r.random()
        if x < 0.1:
            return r.choice(["05", "-0", "+5", "12.5", "ABC", "5-", "--1", "-", "0099", "123456789012345",
                             "99", "099", "-99", "-099", "100", "-100", "-00000000000000000000003"])
        wert = r.randint(-5, 12)
        if r.random() < 0.2:
            return ("-0" if wert < 0 else "0") + str(abs(wert))
        return str(wert)

    def linie(self):
        r = self.r
        x = r.random()
        if x < 0.6:
            mitte = "234" if r.random() < 0.5 else zufallstext(r, ZIFFERN, 3, 3)
            return r.choice("125") + mitte + "%02d" % r.choice([0, 1, 2, 5, 26, 27, 99])
        if x < 0.8:
            return r.choice("34") + zufallstext(r, ZIFFERN, 0, 7)
        if x < 0.85:
            # shown unchanged, equal to a display text but for case
            return r.choice(["(1)234A", "(1)234B", "(2)234", "(3)12345", "(1)234XX"])
        return zufallstext(r, ZIFFERN + GROSS + "-", 1, 7)

    def punkt(self):
        r = self.r
        if r.random() < 0.05:
            return zufallstext(r, ZIFFERN, 0, 5)
        return r.choice(self.blatt) + "%04d" % r.randint(0, 9999)

    def werte(self):
        """(key, value) pairs of one section; a key now and then twice, in
        one line or in two, with the same or another value."""
        r = self.r
        paare = self.werte_einmal()
        andere = dict(self.werte_einmal())
        wichtig = {"BEOB": 0.003, "INSTR": 0.003, "ABLFOLGE": 0.003, "GENAU": 0.003}
        ergebnis = []
        for k, v in paare:
            if r.random() < wichtig.get(k, 0.05):
                continue
            ergebnis.append((k, v))
            if r.random() < 0.04:
                ergebnis.append((k, v if r.random() < 0.3 else andere[k]))
        return ergebnis

    def werte_einmal(self):
        r = self.r
        return [
            ("ARB_NR", r.choice(["2007-014", "2007-015", "9", "10", "A-1", "A B", "X\"Y", "klein", "Klein",
                                 zufallstext(r, ZIFFERN + "-", 1, 6)])),
            ("DATUM", self.datum()),
            ("ZEIT(B)", "08:12"),
            ("LINIE(S)", self.linie()),
            ("INSTR", self.codewert(self.instrumente)),
            ("LATTEN", self.codewert(self.latten)),
            ("LA_STAND", r.choice(["1", "1", "2", "2", "0", "3", "12"])),
            ("LA_TEIL", "1"), ("LA_UNTER", "1"),
            ("BEOB", self.codewert(self.beobachter, 0.005)),
            ("GENAU", self.codewert(self.grenzen)),
            ("ABLFOLGE", self.codewert(self.folgen)),
            ("H/R/ABBR", "H"), ("ART_MSG", "1"),
            ("LU_TEMP", self.temperatur()),
            ("LU_FEUCHT", "1"), ("BEDECK", r.choice(["heiter, leicht bew\xf6lkt", "tr\xfcb", "\xa0"])),
            ("WIND", "1"), ("BODEN", "1"), ("VERKEHR", "1"), ("BESOND", "0"),
            ("P_ANF", self.punkt()), ("P_END", self.punkt()),
        ]

    def wert_text(self, v):
        r = self.r
        if any(c in v for c in " ,\t") or r.random() < 0.05:
            return '"' + v.replace('"', '""') + '"'
        return v

    def schluessel_text(self, k):
        r = self.r
        x = r.random()
        if x < 0.03:
            return '"' + k + '"'
        if x < 0.1:
            return k.lower()
        if x < 0.15:
            return k.capitalize()
        return k

    def trenner(self):
        return self.r.choice([",", ",", ",", ", ", " ", " , ", "\t", ",\t"])

    def arbeitsdatei(self):
        r = self.r
        zeilen = []
        for _ in range(r.randint(0, 2)):
            zeilen.append(r.choice(["* Arbeitsdatei", "ARB_NR,999", "BEOB,9999", "", "STPKT,1,ZW,3"]))
        for _ in range(r.choice([0, 1, 1, 2, 3, 4, 5, 6, 8, 12])):
            kopf = r.choice(["VERSION,14", "VERSION,14", "version,13", "VERSION", "\"VERSION\",14",
                             "VERSION 14 X", "\tVERSION,14", "  Version,14"])
            zeilen.append(kopf)
            paare = self.werte()
            r.shuffle(paare)
            while paare:
                n = r.randint(1, 4)
                stueck, paare = paare[:n], paare[n:]
                teile = []
                for k, v in stueck:
                    teile.append(self.schluessel_text(k))
                    teile.append(self.wert_text(v))
                if r.random() < 0.03:
                    # the closing quote of the last value is missing
                    teile[-1] = '"' + stueck[-1][1].replace('"', '""')
                z = ""
                for i, t in enumerate(teile):
                    z += (self.trenner() if i else "") + t
                x = r.random()
                if x < 0.03:
                    z += ",LU_TEMP"  # a key at the end of a line has no value
                elif x < 0.05:
                    z = "STPKT,1,ZW,30,R1,0.51750," + z
                elif x < 0.06:
                    z = "X,VERSION,15," + z
                zeilen.append(z)
            for i in range(r.randint(0, 3)):
                zeilen.append("STPKT,%d,ZW,30,R1,0.51750,V1,2.06328,R2,0.70239,V2,0.47931" % (i + 1))
            if r.random() < 0.05:
                zeilen.append("")
        if r.random() < 0.015:
            self.gross_machen(zeilen)
        text = self.verbinde(zeilen)
        if r.random() < 0.3 and len(text) > 140000:
            text = self.zeilenumbruch_auf_grenze(text)
        if r.random() < 0.02:
            text += b"\0VERSION,14\r\nBEOB,XX\r\n"
        return text

    def gross_machen(self, zeilen):
        """Several hundred KiB: the file is read in pieces, so lines, keys
        and quotes fall on the borders between them; now and then one line
        longer than the reader's buffer."""
        r = self.r
        ziel = r.randint(140000, 400000)
        groesse = sum(len(z) + 2 for z in zeilen)
        while groesse < ziel and zeilen:
            i = r.randrange(len(zeilen) + 1)
            x = r.random()
            if x < 0.7:
                z = "STPKT,%d,ZW,30,R1,0.51750,V1,2.06328,R2,0.70239,V2,0.47931" % r.randint(1, 999)
            elif x < 0.8:
                z = 'BEDECK,"' + zufallstext(r, "AB ,", 0, 200) + '",LU_TEMP,' + str(r.randint(-5, 30))
            else:
                z = zufallstext(r, "AB CD,", 0, 300)
            zeilen.insert(i, z)
            groesse += len(z) + 2
        if r.random() < 0.3:
            lang = "STPKT,1," + ",".join(["ZW,30"] * r.randint(100000, 140000)) + ",LU_TEMP," + str(r.randint(-5, 30))
            zeilen.insert(r.randrange(len(zeilen) + 1), lang)

    def zeilenumbruch_auf_grenze(self, text):
        """Blanks at the end of a line so that a CR LF pair falls on both
        sides of byte 128 Ki, or a line begins there."""
        grenze = 128 * 1024 - self.r.choice([1, 0, 2])
        for ende in (b"\r\n", b"\n", b"\r"):
            i = text.rfind(ende, 0, grenze)
            if i >= 0 and i + len(ende) < len(text):
                return text[:i] + b" " * (grenze - i) + text[i:]
        return text


# ---------------------------------------------------------------------------
# The differential test

ZEIT_ARBEIT = 1182416704   # 21.06.2007 09:05:04 UTC
ZEIT_SCHLUESSEL = 1182434589  # 21.06.2007 14:03:09 UTC, shown as 14:03:08


def vergleiche(cli, ordner, fall, r, behalte):
    g = Generator(r)
    arbeit = g.arbeitsdatei()
    schluessel = g.schluesseltabelle()
    titel = b"Fall %d" % fall
    os.makedirs(ordner, exist_ok=True)
    for name, inhalt, zeit in (("arbeit.txt", arbeit, ZEIT_ARBEIT), ("schluessel.txt", schluessel, ZEIT_SCHLUESSEL)):
        pfad = os.path.join(ordner, name)
        with open(pfad, "wb") as f:
            f.write(inhalt)
        os.utime(pfad, (zeit, zeit))
    ergebnis = os.path.join(ordner, "ergebnis.txt")
    if os.path.exists(ergebnis):
        os.remove(ergebnis)

    try:
        soll = bericht(arbeit, schluessel, (b"arbeit.txt", b"schluessel.txt", b"ergebnis.txt"),
                       (ZEIT_ARBEIT, ZEIT_SCHLUESSEL), titel)
        soll_code = 0
    except Integerfehler as f:
        soll = None
        soll_code = 22
        # the first code that fails, in the order of the report's steps
        text = "".join(bytes([b]).decode("cp1252", "ignore") or chr(b) for b in f.text)
        # the command names the place of the code: file, line and key (and
        # that the key is missing, where nothing is read)
        fehlt = r"( fehlt in der Strecke)?" if not text else ""
        soll_meldung = re.compile(r"mirelund: (arbeit|schluessel)\.txt:[1-9][0-9]*: '%s' ist kein g\xfcltiger "
                                  r"Integerwert \([A-Za-z_]+%s\)" % (re.escape(text), fehlt))

    lauf = subprocess.run([cli, "arbeit.txt", "schluessel.txt", "ergebnis.txt", titel], cwd=ordner,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    fehler = []
    if lauf.returncode != soll_code:
        fehler.append("exit status %d, expected %d (%s)" % (lauf.returncode, soll_code,
                                                            lauf.stderr.decode("utf-8", "replace").strip()))
    elif soll_code != 0:
        if os.path.exists(ergebnis):
            fehler.append("result file written despite the failure")
        meldung = lauf.stderr.decode("utf-8", "replace").rstrip("\n")
        if not soll_meldung.fullmatch(meldung):
            fehler.append("message %r, expected %r" % (meldung, soll_meldung.pattern))
    else:
        with open(ergebnis, "rb") as f:
            ist = f.read()
        if not ist.endswith(b"\r\n"):
            fehler.append("last line without CR LF")
        ist_zeilen = ist[:-2].split(b"\r\n") if ist.endswith(b"\r\n") else ist.split(b"\r\n")
        if len(ist_zeilen) < 12:
            fehler.append("fewer than 12 lines")
        else:
            ist_zeilen[11] = soll[11]
            if ist_zeilen != soll:
                for i, (a, b) in enumerate(zip(ist_zeilen, soll)):
                    if a != b:
                        fehler.append("line %d: %r, expected %r" % (i + 1, a, b))
                        break
                else:
                    fehler.append("%d lines, expected %d" % (len(ist_zeilen), len(soll)))
    if fehler and behalte:
        ziel = os.path.join(behalte, "fall%d" % fall)
        shutil.rmtree(ziel, ignore_errors=True)
        shutil.copytree(ordner, ziel)
        if soll is not None:
            with open(os.path.join(ziel, "erwartet.txt"), "wb") as f:
                f.write(b"".join(z + b"\r\n" for z in soll))
    shutil.rmtree(ordner, ignore_errors=True)
    return fehler, soll_code


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--cli", required=True)
    p.add_argument("--anzahl", type=int, default=2000)
    p.add_argument("--seed", type=int, default=20070621)
    p.add_argument("--behalte", help="folder for the files of failing cases")
    a = p.parse_args()
    a.cli = os.path.abspath(a.cli)
    os.environ["TZ"] = "UTC"
    time.tzset()

    fehlerhaft = 0
    codes = {}
    with tempfile.TemporaryDirectory(prefix="referenz-") as tmp:
        def fall_pruefen(fall):
            r = random.Random(a.seed * 1000003 + fall)
            return vergleiche(a.cli, os.path.join(tmp, "f%d" % fall), fall, r, a.behalte)

        # The command runs in other processes meanwhile; each case has a
        # folder and a random source of its own, so the results do not
        # depend on the order in which the threads take the cases.
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            ergebnisse = list(pool.map(fall_pruefen, range(a.anzahl)))
        for fall, (fehler, code) in enumerate(ergebnisse):
            codes[code] = codes.get(code, 0) + 1
            if fehler:
                fehlerhaft += 1
                if fehlerhaft <= 10:
                    print("case %d (seed %d): %s" % (fall, a.seed, "; ".join(fehler)))
    print("%d cases, %d differing; exit statuses %s" % (a.anzahl, fehlerhaft, dict(sorted(codes.items()))))
    return 1 if fehlerhaft else 0


if __name__ == "__main__":
    sys.exit(main())
