// The page's worker: the files chosen, the runs of the library, the lines
// of a file.  Its messages in: {art: "pruefen" | "erzeugen" | "zeile", ...};
// out: {art: "bereit" | "fortschritt" | "befunde" | "bericht" | "fehler" |
// "zeile", ...}.  This text is placed after the module's own script,
// within the function mirelundArbeiter that the page starts as its worker.

const kFortschrittAb = 16 * 1024 * 1024; // files from this size on report their progress

let letzterFortschritt = 0;
globalThis.mirelundGelesen = (name, bis, groesse) => {
  if (groesse < kFortschrittAb)
    return;
  const jetzt = Date.now();
  if (jetzt - letzterFortschritt < 100 && bis < groesse)
    return;
  letzterFortschritt = jetzt;
  self.postMessage({art: "fortschritt", datei: name, gelesen: bis, groesse: groesse});
};

// The two files under the names the library is given: those of the files,
// and where both have the same name the key table's with a mark.
function melde(arbeitsdatei, schluesseltabelle) {
  let a = arbeitsdatei.name, s = schluesseltabelle.name;
  if (a === s)
    s = "(Schlüsseltabelle) " + s;
  globalThis.mirelundDateien = new Map([[a, arbeitsdatei], [s, schluesseltabelle]]);
  return [a, s];
}

function fehler(code) {
  return {art: "fehler", code: code, meldung: UTF8ToString(Module._seite_meldung()),
          datei: UTF8ToString(Module._seite_fehlerdatei()), zeile: Module._seite_fehlerzeile()};
}

// Line nummer (from 1) of the file: CR LF, LF and CR each end one line.  At
// most kZeileHoechstens bytes of it; the file is read in pieces.
const kZeileHoechstens = 4096;
function zeileDerDatei(datei, nummer) {
  const leser = new FileReaderSync();
  const stueck = 16 * 1024 * 1024;
  let zeile = 1, cr = false;
  const bytes = [];
  let lang = false;
  for (let pos = 0; pos < datei.size; pos += stueck) {
    const teil = new Uint8Array(leser.readAsArrayBuffer(datei.slice(pos, pos + stueck)));
    for (let i = 0; i < teil.length; ++i) {
      const b = teil[i];
      if (cr && b === 10) { cr = false; continue; }
      cr = b === 13;
      if (b === 10 || b === 13) {
        if (zeile === nummer)
          return {bytes: new Uint8Array(bytes), lang: lang};
        ++zeile;
        continue;
      }
      if (zeile === nummer) {
        if (bytes.length < kZeileHoechstens)
          bytes.push(b);
        else
          lang = true;
      }
    }
  }
  return zeile === nummer ? {bytes: new Uint8Array(bytes), lang: lang} : null;
}

const bereit = new Promise(fertig => { Module.onRuntimeInitialized = fertig; });
let warteschlange = Promise.resolve();

self.onmessage = ereignis => {
  warteschlange = warteschlange.then(() => bereit).then(() => bearbeite(ereignis.data));
};

function bearbeite(auftrag) {
  globalThis.mirelundVorrat = null; // the bytes read ahead are those of this run only
  try {
    if (auftrag.art === "zeile") {
      const z = zeileDerDatei(auftrag.datei, auftrag.zeile);
      self.postMessage({art: "zeile", kennung: auftrag.kennung, zeile: auftrag.zeile,
                        bytes: z ? z.bytes : null, lang: z ? z.lang : false});
      return;
    }
    const [a, s] = melde(auftrag.arbeitsdatei, auftrag.schluesseltabelle);
    letzterFortschritt = 0;
    const beginn = performance.now();
    if (auftrag.art === "pruefen") {
      const code = ccall("seite_pruefen", "number", ["string", "string"], [a, s]);
      if (code > 2) {
        self.postMessage(fehler(code));
        return;
      }
      const befunde = [];
      for (let i = 0, n = Module._seite_befunde(); i < n; ++i)
        befunde.push({text: UTF8ToString(Module._seite_befund(i)), datei: UTF8ToString(Module._seite_befund_datei(i)),
                      zeile: Module._seite_befund_zeile(i), fehler: Module._seite_befund_fehler(i) === 1});
      self.postMessage({art: "befunde", code: code, befunde: befunde, ms: performance.now() - beginn});
      return;
    }
    const code = ccall("seite_erzeugen", "number", ["string", "string", "string", "string", "number"],
                       [a, s, auftrag.ergebnisname, auftrag.titel, auftrag.form]);
    if (code !== 0) {
      self.postMessage(fehler(code));
      return;
    }
    const zeiger = Module._seite_text(), laenge = Module._seite_textlaenge();
    const text = HEAPU8.slice(zeiger, zeiger + laenge);
    Module._seite_leeren(); // gives the text's room back
    self.postMessage({art: "bericht", form: auftrag.form, text: text, ms: performance.now() - beginn}, [text.buffer]);
  } catch (e) {
    self.postMessage({art: "fehler", code: 29, meldung: "Interner Fehler: " + e, datei: "", zeile: 0});
  }
  globalThis.mirelundVorrat = null;
}
