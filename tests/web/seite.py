#!/usr/bin/python3
"""The page in a real browser: headless Chromium opens build-web/index.html
from a file:// URL, is given both files as a user gives them, and must show
and download the same report as the Linux command line (every byte but the
current-time line 12), the same JSON document, and the same findings as
--pruefen; on the fixed cases of tests/faelle and on random cases of the
generator of tests/referenz; in American English too.  Failures (a title
that Windows-1252 cannot hold, a file gone after it was chosen), files
dropped onto the choosers, labels, the keyboard, the page from a server on
127.0.0.1.  Then a large work file, timed against the command line on one
processor (printed and kept in zeiten.txt, not asserted), and a screenshot
of the page with findings and report.  The page may request its own files
only.

Usage: tests/web/seite.py --seite build-web/index.html --cli build/mirelund
       [--anzahl 200] [--gross-mb 100] [--artefakte DIR]
"""
import argparse
import base64
import glob
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

QUELLE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(QUELLE, "tests", "referenz"))
import referenz  # noqa: E402  (the random generator)

from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402

ZEIT_ARBEIT = referenz.ZEIT_ARBEIT
ZEIT_SCHLUESSEL = referenz.ZEIT_SCHLUESSEL
UMGEBUNG = dict(os.environ, TZ="UTC", LC_ALL="de_DE.UTF-8")


def windows1252(daten):
    """Windows-1252 as the page shows it: the five undefined bytes as the
    C1 controls of the same number."""
    return "".join(bytes([b]).decode("cp1252", "ignore") or chr(b) for b in daten)


def ohne_zeile12(daten):
    zeilen = daten.split(b"\r\n")
    return zeilen[:11] + zeilen[12:]


def ohne_zeit(json_bytes):
    """The JSON document without its current time (that of line 12)."""
    return re.sub(rb'("ergebnisdatei": \{"name":"[^"]*","datum":)"[^"]*","datum_text":"[^"]*"', rb'\1', json_bytes)


class Seite:
    def __init__(self, url, downloads, sprache="de-DE"):
        self.downloads = downloads
        o = webdriver.ChromeOptions()
        for a in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage", "--lang=" + sprache,
                  "--no-first-run", "--disable-background-networking", "--disable-component-update"):
            o.add_argument(a)
        o.add_experimental_option("prefs", {"intl.accept_languages": sprache,
                                            "download.default_directory": downloads,
                                            "download.prompt_for_download": False})
        o.set_capability("goog:loggingPrefs", {"performance": "ALL"})
        self.d = webdriver.Chrome(service=Service("/usr/bin/chromedriver", env=UMGEBUNG), options=o)
        self.d.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
        self.d.get(url)

    def js(self, skript, *args):
        return self.d.execute_script(skript, *args)

    def warte(self, vorher, frist=600):
        """Until the page has answered once more than vorher."""
        ende = time.time() + frist
        while time.time() < ende:
            if int(self.js("return document.body.dataset.antworten || 0")) > vorher:
                return
            time.sleep(0.01)
        raise TimeoutError("the page did not answer")

    def klick(self, knopf):
        vorher = int(self.js("return document.body.dataset.antworten || 0"))
        self.d.find_element(By.ID, knopf).click()
        self.warte(vorher)

    def dateien(self, arbeit, schluessel):
        for feld, pfad in (("arbeitsdatei", arbeit), ("schluesseltabelle", schluessel)):
            self.d.find_element(By.ID, feld).send_keys(pfad)

    def lade(self, link_id):
        """Clicks the download and returns its bytes."""
        for f in glob.glob(os.path.join(self.downloads, "*")):
            os.remove(f)
        self.d.find_element(By.ID, link_id).click()
        ende = time.time() + 120
        groesse = -1
        while time.time() < ende:
            time.sleep(0.02)
            da = glob.glob(os.path.join(self.downloads, "*"))
            if len(da) != 1 or da[0].endswith(".crdownload"):
                continue
            # done once its size stays
            jetzt = os.path.getsize(da[0])
            if jetzt != groesse:
                groesse = jetzt
                continue
            with open(da[0], "rb") as f:
                return f.read()
        raise TimeoutError("no download")

    def fremde_anfragen(self, ordner):
        """Every request of the page that is not one of its own files."""
        fremd = []
        import json
        for eintrag in self.d.get_log("performance"):
            m = json.loads(eintrag["message"])["message"]
            if m.get("method") != "Network.requestWillBeSent":
                continue
            url = m["params"]["request"]["url"]
            if url.startswith("blob:") or url.startswith("data:"):
                continue
            if url.startswith("file://") and os.path.dirname(url[len("file://"):]) == ordner:
                continue
            fremd.append(url)
        return fremd


def cli(cli_pfad, ordner, *args, umgebung=UMGEBUNG):
    return subprocess.run([cli_pfad, *args], cwd=ordner, env=umgebung, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE)


def vergleiche(seite, cli_pfad, ordner, titel, json_auch, umgebung=UMGEBUNG):
    """The page against the command line on arbeit.txt and schluessel.txt in
    ordner; the differences found."""
    fehler = []
    arbeit, schluessel = os.path.join(ordner, "arbeit.txt"), os.path.join(ordner, "schluessel.txt")
    seite.dateien(arbeit, schluessel)
    seite.js("document.getElementById('titel').value = arguments[0];"
             "document.getElementById('ergebnisname').value = 'ergebnis.txt';", titel.decode("cp1252"))

    # the check
    pruefung = cli(cli_pfad, ordner, "--pruefen", "arbeit.txt", "schluessel.txt", umgebung=umgebung)
    seite.klick("pruefen")
    soll = pruefung.stdout.decode("utf-8").splitlines()
    if pruefung.returncode > 2:
        meldung = seite.js("return document.getElementById('fehler').textContent")
        if not meldung.startswith("Fehler %d: " % pruefung.returncode):
            fehler.append("check: %r, command line exit status %d" % (meldung, pruefung.returncode))
    else:
        ist = seite.js("return Array.from(document.querySelectorAll('#befunde li'),"
                       " li => [li.textContent, li.dataset.datei, li.dataset.zeile])")
        if [t for t, _, _ in ist] != soll:
            fehler.append("findings %r, --pruefen %r" % ([t for t, _, _ in ist][:3], soll[:3]))
        for text, datei, zeile in ist:
            m = re.match(r"([^:]*):(?:([0-9]+):)? ", text)
            if not m or m.group(1) != datei or int(m.group(2) or 0) != int(zeile):
                fehler.append("finding %r with data-datei %r, data-zeile %r" % (text, datei, zeile))
                break

    # the report
    ergebnis = os.path.join(ordner, "ergebnis.txt")
    lauf = cli(cli_pfad, ordner, "--still", "arbeit.txt", "schluessel.txt", "ergebnis.txt", titel,
               umgebung=umgebung)
    seite.klick("erzeugen")
    if lauf.returncode != 0:
        meldung = seite.js("return document.getElementById('fehler').textContent")
        soll_meldung = "Fehler %d: %s" % (lauf.returncode, lauf.stderr.decode("utf-8").strip()[len("mirelund: "):])
        if meldung != soll_meldung:
            fehler.append("failure %r, command line %r" % (meldung, soll_meldung))
        return fehler
    with open(ergebnis, "rb") as f:
        soll_bytes = f.read()
    gezeigt = seite.js("return document.getElementById('bericht').textContent")
    soll_text = windows1252(soll_bytes).split("\r\n")
    ist_text = gezeigt.split("\r\n")
    if ist_text[:11] + ist_text[12:] != soll_text[:11] + soll_text[12:]:
        fehler.append("report shown differs: %s" % next(
            ("line %d: %r, command line %r" % (i + 1, a, b)
             for i, (a, b) in enumerate(zip(ist_text, soll_text)) if a != b and i != 11),
            "%d lines, command line %d" % (len(ist_text), len(soll_text))))
    geladen = seite.lade("bericht-laden")
    with open(os.path.join(ordner, "seite.txt"), "wb") as f:
        f.write(geladen)
    if ohne_zeile12(geladen) != ohne_zeile12(soll_bytes):
        fehler.append("downloaded report differs from the command line's")
    if windows1252(geladen) != gezeigt:
        fehler.append("downloaded report is not the one shown")
    if json_auch:
        cli(cli_pfad, ordner, "--still", "--json", "arbeit.txt", "schluessel.txt", "ergebnis.json", titel,
            umgebung=umgebung)
        with open(os.path.join(ordner, "ergebnis.json"), "rb") as f:
            soll_json = f.read()
        vorher = int(seite.js("return document.body.dataset.antworten || 0"))
        ist_json = seite.lade("json-laden")
        seite.warte(vorher)
        with open(os.path.join(ordner, "seite.json"), "wb") as f:
            f.write(ist_json)
        if ohne_zeit(ist_json) != ohne_zeit(soll_json):
            fehler.append("JSON document differs from --json's")
    return fehler


def pruefe_fehlschlaege(seite, cli_pfad, ordner):
    fehler = []
    os.makedirs(ordner)
    for name in ("arbeit.txt", "schluessel.txt"):
        shutil.copy(os.path.join(QUELLE, "examples", name), ordner)
    setze_zeiten(ordner)
    seite.dateien(os.path.join(ordner, "arbeit.txt"), os.path.join(ordner, "schluessel.txt"))
    seite.js("document.getElementById('titel').value = 'Nord \u03a9'")
    seite.klick("erzeugen")
    meldung = seite.js("return document.getElementById('fehler').textContent")
    soll = "Fehler 65: Der Titel enth\xe4lt ab Byte 6 ein Zeichen, das es in Windows-1252 nicht gibt"
    if not meldung.startswith(soll):
        fehler.append("title: %r, expected %r" % (meldung, soll))

    # both files dropped onto their choosers, as from a file manager
    for feld, name, zeit in (("arbeitsdatei", "arbeit.txt", ZEIT_ARBEIT),
                             ("schluesseltabelle", "schluessel.txt", ZEIT_SCHLUESSEL)):
        with open(os.path.join(ordner, name), "rb") as f:
            inhalt = base64.b64encode(f.read()).decode()
        seite.js("const bytes = Uint8Array.from(atob(arguments[1]), c => c.charCodeAt(0));"
                 "const liste = new DataTransfer();"
                 "liste.items.add(new File([bytes], arguments[2], {lastModified: arguments[3]}));"
                 "document.getElementById('wahl-' + arguments[0]).dispatchEvent("
                 "new DragEvent('drop', {dataTransfer: liste, bubbles: true, cancelable: true}));",
                 feld, inhalt, name, zeit * 1000)
    seite.js("document.getElementById('titel').value = 'Nord'")
    seite.klick("erzeugen")
    lauf = cli(cli_pfad, ordner, "--still", "arbeit.txt", "schluessel.txt", "ergebnis.txt", "Nord")
    with open(os.path.join(ordner, "ergebnis.txt"), "rb") as f:
        soll = windows1252(f.read()).split("\r\n")
    ist = seite.js("return document.getElementById('bericht').textContent").split("\r\n")
    if lauf.returncode != 0 or ist[:11] + ist[12:] != soll[:11] + soll[12:]:
        fehler.append("the files dropped: report %r, command line %r" % (ist[:6], soll[:6]))

    # every control has a label (or its own text)
    ohne = seite.js("return Array.from(document.querySelectorAll('input, button, select, textarea, progress'))"
                    ".filter(e => !(e.labels && e.labels.length) && !e.textContent.trim()).map(e => e.id)")
    if ohne:
        fehler.append("controls without a label: %s" % ohne)

    seite.dateien(os.path.join(ordner, "arbeit.txt"), os.path.join(ordner, "schluessel.txt"))
    os.rename(os.path.join(ordner, "arbeit.txt"), os.path.join(ordner, "weg.txt"))
    seite.klick("pruefen")
    ist = seite.js("return Array.from(document.querySelectorAll('#befunde li'), li => li.textContent)")
    soll = cli(cli_pfad, ordner, "--pruefen", "arbeit.txt", "schluessel.txt").stdout.decode("utf-8").splitlines()
    if ist != soll or not soll:
        fehler.append("check of a file gone: %r, --pruefen %r" % (ist, soll))
    seite.klick("erzeugen")
    meldung = seite.js("return document.getElementById('fehler').textContent")
    soll = "Fehler 21: Datei arbeit.txt kann nicht ge\xf6ffnet werden"
    if meldung != soll:
        fehler.append("report of a file gone: %r, expected %r" % (meldung, soll))
    if not seite.js("return document.getElementById('teil-bericht').hidden"):
        fehler.append("a report is still shown after the failure")
    return fehler


def pruefe_vom_server(seite, cli_pfad, seitenordner, ordner):
    import functools
    import http.server
    import threading
    fehler = []
    os.makedirs(ordner)
    for name in ("arbeit.txt", "schluessel.txt"):
        shutil.copy(os.path.join(QUELLE, "examples", name), ordner)
    setze_zeiten(ordner)
    class Still(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Still, directory=seitenordner))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        seite.d.get_log("performance")  # the requests so far are those of the page from its folder
        adresse = "http://127.0.0.1:%d/" % server.server_address[1]
        seite.d.get(adresse + "index.html")
        seite.dateien(os.path.join(ordner, "arbeit.txt"), os.path.join(ordner, "schluessel.txt"))
        seite.js("document.getElementById('titel').value = 'Server'")
        seite.klick("erzeugen")
        cli(cli_pfad, ordner, "--still", "arbeit.txt", "schluessel.txt", "ergebnis.txt", "Server")
        with open(os.path.join(ordner, "ergebnis.txt"), "rb") as f:
            soll = ohne_zeile12(f.read())
        if ohne_zeile12(seite.lade("bericht-laden")) != soll:
            fehler.append("the report differs from the command line's")
        fremd = [u for u in seite.fremde_anfragen(seitenordner) if u not in (adresse, adresse + "index.html",
                                                                           adresse + "mirelund.js")]
        if fremd:
            fehler.append("requests beyond the page's own files: %s" % fremd[:5])
    finally:
        server.shutdown()
    return fehler


def pruefe_tastatur(seite, ordner):
    """The check and a finding's line by keyboard alone: Tab from the title
    field to the button, Enter, Tab on into the findings, Enter."""
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys
    fehler = []
    os.makedirs(ordner)
    quelle = os.path.join(QUELLE, "tests", "faelle", "temperatur_keine_zahl")
    shutil.copy(os.path.join(quelle, "arbeit.txt"), ordner)
    shutil.copy(os.path.join(QUELLE, "examples", "schluessel.txt"), ordner)
    seite.dateien(os.path.join(ordner, "arbeit.txt"), os.path.join(ordner, "schluessel.txt"))
    seite.js("document.getElementById('befunde').textContent = ''; document.getElementById('titel').focus()")

    def tab_bis(bedingung):
        for _ in range(20):
            ActionChains(seite.d).send_keys(Keys.TAB).perform()
            if seite.js("const e = document.activeElement; return " + bedingung):
                return True
        return False

    if not tab_bis("e.id === 'pruefen'"):
        return ["the button pruefen is not reached by Tab"]
    vorher = int(seite.js("return document.body.dataset.antworten || 0"))
    ActionChains(seite.d).send_keys(Keys.ENTER).perform()
    seite.warte(vorher)
    if not seite.js("return document.querySelectorAll('#befunde li').length"):
        return ["Enter on pruefen shows no findings"]
    if not tab_bis("e.tagName === 'LI' && e.parentElement.id === 'befunde'"):
        return ["no finding is reached by Tab"]
    vorher = int(seite.js("return document.body.dataset.antworten || 0"))
    ActionChains(seite.d).send_keys(Keys.ENTER).perform()
    seite.warte(vorher)
    if seite.js("return document.getElementById('zeile').hidden || !document.getElementById('zeile').textContent"):
        fehler.append("Enter on a finding shows no line")
    return fehler


# The one difference between the browser's collation (Chromium's ICU) and
# the Linux build's (Debian's ICU) that these tests know: the quotation
# marks ‚ ‘ ’ and „ “ ”, which the browser orders as variants of
# ' and " (right after them), the Linux build after every text that begins
# with ' or ".  docs/web.md says so.
ANDERS_GEORDNET = set("\u201a\u2018\u2019\u201e\u201c\u201d")


def pruefe_kollation(seite, cli_pfad, ordner):
    """The work numbers of kollationsfall() from the page's JSON document and
    from --json: the same texts, in the same order but for the texts with a
    character of ANDERS_GEORDNET; the reports the same but for the lines of
    the work numbers."""
    fehler = []
    seite.dateien(os.path.join(ordner, "arbeit.txt"), os.path.join(ordner, "schluessel.txt"))
    seite.js("document.getElementById('titel').value = 'Kollation';"
             "document.getElementById('ergebnisname').value = 'ergebnis.txt';")
    seite.klick("erzeugen")
    bericht = seite.lade("bericht-laden")
    vorher = int(seite.js("return document.body.dataset.antworten || 0"))
    dokument = seite.lade("json-laden")
    seite.warte(vorher)
    cli(cli_pfad, ordner, "--still", "arbeit.txt", "schluessel.txt", "ergebnis.txt", "Kollation")
    cli(cli_pfad, ordner, "--still", "--json", "arbeit.txt", "schluessel.txt", "ergebnis.json", "Kollation")
    import json
    with open(os.path.join(ordner, "ergebnis.json"), "rb") as f:
        linux = json.loads(f.read())["arbeitsnummern"]
    browser = json.loads(dokument)["arbeitsnummern"]
    if sorted(linux) != sorted(browser):
        return ["other work numbers than --json's"]
    ohne = [[t for t in liste if not set(t) & ANDERS_GEORDNET] for liste in (linux, browser)]
    if ohne[0] != ohne[1]:
        i = next(i for i, (x, y) in enumerate(zip(*ohne)) if x != y)
        fehler.append("work number %d in order: %r, --json %r" % (i + 1, ohne[1][i], ohne[0][i]))
    print("collation: %d texts, the order of the Linux build's but for the %d with one of %s (%s)" %
          (len(linux), len(linux) - len(ohne[0]), "".join(sorted(ANDERS_GEORDNET)),
           "ordered alike here" if linux == browser else "ordered otherwise here"))

    def ohne_arbeitsnummern(daten):
        zeilen = ohne_zeile12(daten)
        a = zeilen.index(b"Arbeitsnummer(n):")
        e = next(i for i in range(a + 1, len(zeilen)) if not zeilen[i].startswith(b"  "))
        return zeilen[:a + 1] + zeilen[e:]
    with open(os.path.join(ordner, "ergebnis.txt"), "rb") as f:
        if ohne_arbeitsnummern(f.read()) != ohne_arbeitsnummern(bericht):
            fehler.append("the reports differ outside the work numbers")
    return fehler


def kollationsfall():
    """A work file whose sections have the texts as work numbers: every
    printable byte of Windows-1252 alone and between two letters, and the
    pairs of letters, digits, punctuation, accented letters and ligatures."""
    with open(os.path.join(QUELLE, "tests", "faelle", "sortierung", "arbeit.txt"), "rb") as f:
        vorlage = f.read().split(b"\r\n")[:13]  # the first section
    zeichen = [bytes([b]) for b in range(0x20, 0x100) if b != 0x7F]
    auswahl = [bytes([b]) for b in b"aAbeE0-_ .,'\"/()&"] + [bytes([b]) for b in range(0xC0, 0x100, 3)] + \
        [bytes([b]) for b in b"\x8a\x8c\x9c\x9e\xdf\xe6\xa0\xad\x96\x97"]
    texte = zeichen + [x + y for x in auswahl for y in auswahl] + [b"a" + x + b"b" for x in zeichen]
    zeilen = []
    for t in texte:
        for z in vorlage:
            zeilen.append(b'ARB_NR,"' + t.replace(b'"', b'""') + b'"' if z.startswith(b"ARB_NR") else z)
    return b"\r\n".join(zeilen) + b"\r\n"


def setze_zeiten(ordner):
    for name, zeit in (("arbeit.txt", ZEIT_ARBEIT), ("schluessel.txt", ZEIT_SCHLUESSEL)):
        os.utime(os.path.join(ordner, name), (zeit, zeit))


def feste_faelle(ordner_faelle):
    """The fixed cases: (name, folder with the files, title)."""
    for fall in sorted(os.listdir(ordner_faelle)):
        quelle = os.path.join(ordner_faelle, fall)
        titel = fall.encode()
        if os.path.exists(os.path.join(quelle, "titel.txt")):
            with open(os.path.join(quelle, "titel.txt"), "rb") as f:
                titel = f.read().rstrip(b"\r\n")
        yield fall, quelle, titel


def spitze_des_browsers():
    """The largest peak resident memory of a Chromium process (the page's
    renderer holds its worker), in MiB."""
    spitze = 0
    for status in glob.glob("/proc/[0-9]*/status"):
        try:
            with open(status) as f:
                text = f.read()
        except OSError:
            continue
        if "\nName:\tchrom" not in "\n" + text:
            continue
        m = re.search(r"VmHWM:\s+([0-9]+) kB", text)
        if m:
            spitze = max(spitze, int(m.group(1)) // 1024)
    return spitze


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--seite", required=True)
    p.add_argument("--cli", required=True)
    p.add_argument("--anzahl", type=int, default=200)
    p.add_argument("--seed", type=int, default=20070621)
    p.add_argument("--gross-mb", type=int, default=100)
    p.add_argument("--artefakte", default=None)
    a = p.parse_args()
    seite_pfad, cli_pfad = os.path.abspath(a.seite), os.path.abspath(a.cli)
    artefakte = os.path.abspath(a.artefakte or os.path.join(os.path.dirname(seite_pfad), "..", "build-wasm",
                                                            "seitentest"))
    os.makedirs(artefakte, exist_ok=True)
    os.environ["TZ"] = "UTC"
    time.tzset()
    start = time.time()
    fehlerhaft = 0
    with tempfile.TemporaryDirectory(prefix="seite-") as tmp:
        downloads = os.path.join(tmp, "downloads")
        os.makedirs(downloads)
        seite = Seite("file://" + seite_pfad, downloads)
        try:
            # the fixed cases, with the sample's files where a case has none
            for fall, quelle, titel in feste_faelle(os.path.join(QUELLE, "tests", "faelle")):
                ordner = os.path.join(tmp, "fall")
                shutil.rmtree(ordner, ignore_errors=True)
                os.makedirs(ordner)
                for name in ("arbeit.txt", "schluessel.txt"):
                    q = os.path.join(quelle, name)
                    shutil.copy(q if os.path.exists(q) else os.path.join(QUELLE, "examples", name), ordner)
                setze_zeiten(ordner)
                fehler = vergleiche(seite, cli_pfad, ordner, titel, True)
                if fehler:
                    fehlerhaft += 1
                    print("case %s: %s" % (fall, "; ".join(fehler)))
                    ziel = os.path.join(artefakte, fall)
                    shutil.rmtree(ziel, ignore_errors=True)
                    shutil.copytree(ordner, ziel)
            print("%d fixed cases compared" % len(list(feste_faelle(os.path.join(QUELLE, "tests", "faelle")))))

            # the order of the texts of one and two characters of Windows-1252
            # and of each between two letters, as work numbers: the browser's
            # collation against the Linux build's on the whole character set
            ordner = os.path.join(tmp, "kollation")
            os.makedirs(ordner)
            with open(os.path.join(ordner, "arbeit.txt"), "wb") as f:
                f.write(kollationsfall())
            shutil.copy(os.path.join(QUELLE, "examples", "schluessel.txt"), ordner)
            setze_zeiten(ordner)
            fehler = pruefe_kollation(seite, cli_pfad, ordner)
            if fehler:
                fehlerhaft += 1
                print("collation: %s" % "; ".join(fehler))
                shutil.copytree(ordner, os.path.join(artefakte, "kollation"), dirs_exist_ok=True)

            # random cases of the generator
            for fall in range(a.anzahl):
                g = referenz.Generator(random.Random(a.seed * 1000003 + fall))
                ordner = os.path.join(tmp, "zufall")
                shutil.rmtree(ordner, ignore_errors=True)
                os.makedirs(ordner)
                for name, inhalt in (("arbeit.txt", g.arbeitsdatei()), ("schluessel.txt", g.schluesseltabelle())):
                    with open(os.path.join(ordner, name), "wb") as f:
                        f.write(inhalt)
                setze_zeiten(ordner)
                fehler = vergleiche(seite, cli_pfad, ordner, b"Fall %d" % fall, fall % 10 == 0)
                if fehler:
                    fehlerhaft += 1
                    print("random case %d (seed %d): %s" % (fall, a.seed, "; ".join(fehler)))
                    ziel = os.path.join(artefakte, "zufall%d" % fall)
                    shutil.rmtree(ziel, ignore_errors=True)
                    shutil.copytree(ordner, ziel)
            print("%d random cases compared" % a.anzahl)

            # failures of the page's own: a title that Windows-1252 cannot
            # hold, a work file gone after it was chosen (as the check of
            # the command line says of a file that cannot be read)
            for fehler in pruefe_fehlschlaege(seite, cli_pfad, os.path.join(tmp, "fehlschlag")):
                fehlerhaft += 1
                print("failure: %s" % fehler)

            fremd = seite.fremde_anfragen(os.path.dirname(seite_pfad))
            if fremd:
                fehlerhaft += 1
                print("requests beyond the page's own files: %s" % fremd[:5])

            # a large work file: the same report, the time against the command line on one processor
            if a.gross_mb > 0:
                ordner = os.path.join(tmp, "gross")
                os.makedirs(ordner)
                generator = os.path.join(os.path.dirname(cli_pfad), "bench", "mirelund_generator")
                if not os.path.exists(generator):
                    generator = os.path.join(os.path.dirname(cli_pfad), "mirelund_generator")
                subprocess.run([generator, "--bytes", str(a.gross_mb * 1000000), os.path.join(ordner, "arbeit.txt"),
                                os.path.join(ordner, "schluessel.txt")], check=True, stdout=subprocess.DEVNULL)
                setze_zeiten(ordner)
                t = time.time()
                lauf = subprocess.run(["taskset", "-c", "0", cli_pfad, "--still", "arbeit.txt", "schluessel.txt",
                                       "ergebnis.txt", "Gross"], cwd=ordner, env=UMGEBUNG)
                cli_s = time.time() - t
                seite.dateien(os.path.join(ordner, "arbeit.txt"), os.path.join(ordner, "schluessel.txt"))
                seite.js("document.getElementById('titel').value = 'Gross'")
                # the progress bar: shown while the large file is read
                seite.js("window.fortschritte = 0; const f = document.getElementById('fortschritt');"
                         "new MutationObserver(() => { if (!f.parentElement.hidden) ++window.fortschritte; })"
                         ".observe(f, {attributes: true});")
                t = time.time()
                seite.klick("erzeugen")
                seite_s = time.time() - t
                if not seite.js("return window.fortschritte") or not seite.js(
                        "return document.getElementById('fortschritt-text').hidden"):
                    fehlerhaft += 1
                    print("large work file: no progress shown while it was read, or still shown after")
                geladen = seite.lade("bericht-laden")
                with open(os.path.join(ordner, "ergebnis.txt"), "rb") as f:
                    soll = f.read()
                if lauf.returncode != 0 or ohne_zeile12(geladen) != ohne_zeile12(soll):
                    fehlerhaft += 1
                    print("large work file: the page's report differs from the command line's")
                zeile = ("%d MB work file: page %.2f s, command line on one processor %.2f s (ratio %.1f);"
                         " peak memory of a browser process %d MiB" % (a.gross_mb, seite_s, cli_s, seite_s / cli_s,
                                                                        spitze_des_browsers()))
                print(zeile)
                with open(os.path.join(artefakte, "zeiten.txt"), "a") as f:
                    f.write(time.strftime("%Y-%m-%d %H:%M:%S ") + zeile + "\n")

            # American English in the browser and in the command line's locale:
            # the same rules for dates, times and the order
            englisch = Seite("file://" + seite_pfad, downloads, "en-US")
            try:
                for fall in ("beispiel", "sortierung", "messzeitraum"):
                    ordner = os.path.join(tmp, "englisch")
                    shutil.rmtree(ordner, ignore_errors=True)
                    os.makedirs(ordner)
                    for name in ("arbeit.txt", "schluessel.txt"):
                        q = os.path.join(QUELLE, "tests", "faelle", fall, name)
                        shutil.copy(q if os.path.exists(q) else os.path.join(QUELLE, "examples", name), ordner)
                    setze_zeiten(ordner)
                    fehler = vergleiche(englisch, cli_pfad, ordner, fall.encode(), False,
                                        dict(UMGEBUNG, LC_ALL="en_US.UTF-8"))
                    datum = englisch.js("return document.getElementById('bericht').textContent").split("\r\n")[5]
                    if datum != "  06/21/2007 09:05:04 AM":
                        fehler.append("line 6 %r" % datum)
                    if fehler:
                        fehlerhaft += 1
                        print("en-US, case %s: %s" % (fall, "; ".join(fehler)))
            finally:
                englisch.d.quit()

            # the same page from a web server (here one on 127.0.0.1), as from an intranet
            for fehler in pruefe_vom_server(seite, cli_pfad, os.path.dirname(seite_pfad), os.path.join(tmp, "server")):
                fehlerhaft += 1
                print("from a server: %s" % fehler)

            for fehler in pruefe_tastatur(seite, os.path.join(tmp, "tastatur")):
                fehlerhaft += 1
                print("keyboard: %s" % fehler)

            # the screenshot: a case with findings and its report
            seite.d.get("file://" + seite_pfad)
            ordner = os.path.join(tmp, "bild")
            os.makedirs(ordner)
            for name in ("arbeit.txt", "schluessel.txt"):
                q = os.path.join(QUELLE, "tests", "faelle", "temperatur_keine_zahl", name)
                shutil.copy(q if os.path.exists(q) else os.path.join(QUELLE, "examples", name), ordner)
            setze_zeiten(ordner)
            seite.dateien(os.path.join(ordner, "arbeit.txt"), os.path.join(ordner, "schluessel.txt"))
            seite.js("document.getElementById('titel').value = 'Beispiel'")
            seite.klick("pruefen")
            seite.klick("erzeugen")
            # a click on a finding with a line shows that line of the file
            befund = seite.d.find_element(By.CSS_SELECTOR, "#befunde li[data-zeile]:not([data-zeile='0'])")
            nummer = int(befund.get_attribute("data-zeile"))
            vorher = int(seite.js("return document.body.dataset.antworten || 0"))
            befund.click()
            seite.warte(vorher)
            with open(os.path.join(ordner, befund.get_attribute("data-datei")), "rb") as f:
                soll_zeile = windows1252(re.split(rb"\r\n|\n|\r", f.read())[nummer - 1])
            gezeigt = seite.js("return document.getElementById('zeile').textContent")
            if gezeigt != soll_zeile:
                fehlerhaft += 1
                print("the line of a finding: %r, expected %r" % (gezeigt, soll_zeile))
            seite.d.set_window_size(1200, 2000)
            bild = os.path.join(artefakte, "seite.png")
            seite.d.save_screenshot(bild)
            print("screenshot: %s" % bild)
        finally:
            seite.d.quit()
    print("page tests: %d s, %d failing" % (time.time() - start, fehlerhaft))
    return 1 if fehlerhaft else 0


if __name__ == "__main__":
    sys.exit(main())
