// The calls of tests/sprachen/protokoll.c through the class Mirelund.cs,
// with the same protocol on standard output: the texts the class gives as
// strings are written back as Windows-1252 bytes (those of the library's
// "_utf8" members as UTF-8), so that the protocols can be compared byte for
// byte.
using System;
using System.IO;
using System.Text;
using Nivellement;

static class Protokoll
{
    // the work file's name and the title with a u umlaut, converted to
    // Windows-1252 by the class
    const string Arbeit = "arbeit_ü.txt";
    const string Titel = "Prüfung Linie 1234";

    static Stream aus = Console.OpenStandardOutput();

    static void Schreibe(params object[] teile)
    {
        foreach (object t in teile) {
            byte[] b = t as byte[] ?? Cp1252.Bytes(t.ToString());
            aus.Write(b, 0, b.Length);
        }
    }

    static byte[] Utf8(string s) { return Encoding.UTF8.GetBytes(s); }

    static void Fehlerort(MirelundErgebnis e)
    {
        Schreibe(e.Code, "|", e.Meldung, "|", Utf8(e.Meldung), "|", e.Fehlerdatei, "|", e.Fehlerzeile, "|",
                 e.Fehlerschluessel, "|", e.Fehlerwert, "\n");
    }

    static int Main()
    {
        Schreibe("Version: ", Mirelund.Version(), "\n");
        string v, d, h;
        Mirelund.Info(out v, out d, out h);
        Schreibe("Info: ", v, "|", d, "|", h, "\n");

        Schreibe("Headerdaten: ", Mirelund.Headerdaten(Arbeit, "schluessel.txt", "bericht.txt", Titel), "\n");
        Schreibe("Headerdaten ohne Arbeitsdatei: ", Mirelund.Headerdaten("fehlt.txt", "schluessel.txt", "x.txt", Titel),
                 "\n");
        Schreibe("Headerdaten ohne Schluesseltabelle: ", Mirelund.Headerdaten(Arbeit, "fehlt.txt", "x.txt", Titel), "\n");
        Schreibe("Headerdaten ohne Ergebnisname: ", Mirelund.Headerdaten(Arbeit, "schluessel.txt", "", Titel), "\n");
        Schreibe("Pruefdaten: ", Mirelund.Pruefdaten("fehlerhaft.txt", "schluessel.txt", "befunde.txt"), "\n");
        Schreibe("Pruefdaten ohne Schluesseltabelle: ", Mirelund.Pruefdaten("fehlerhaft.txt", "fehlt.txt", "x.txt"),
                 "\n");

        using (var e = Mirelund.Erzeugen(Arbeit, "schluessel.txt", "bericht.txt", Titel, Mirelund.MIRELUND_FORM_BERICHT)) {
            byte[] bericht = e.Bytes;
            Schreibe("erzeugen: ", e.Code, " ", bericht.Length, "\n");
            File.WriteAllBytes("erzeugt.txt", bericht);
            if (e.Text != Cp1252.Text(bericht, 0, bericht.Length))
                return 1;
        }
        using (var e = Mirelund.Erzeugen(Arbeit, "schluessel.txt", "bericht.txt", Titel, Mirelund.MIRELUND_FORM_JSON)) {
            byte[] json = e.Bytes;
            Schreibe("erzeugen JSON: ", e.Code, " ", json.Length, " ", e.Text.Substring(0, 1), "\n");
            if (!e.Text.Contains("\"Prüfung Linie 1234\""))
                return 1;
        }
        using (var e = Mirelund.Schreiben("fehlt.txt", "schluessel.txt", "x.txt", Titel, Mirelund.MIRELUND_FORM_BERICHT)) {
            Schreibe("schreiben ohne Arbeitsdatei: ");
            Fehlerort(e);
        }
        using (var e = Mirelund.Erzeugen("fehlerhaft.txt", "schluessel.txt", "", Titel, Mirelund.MIRELUND_FORM_BERICHT)) {
            Schreibe("erzeugen fehlerhaft: ");
            Fehlerort(e);
        }
        using (var e = Mirelund.Pruefen("fehlerhaft.txt", "schluessel.txt")) {
            MirelundBefund[] befunde = e.Befunde;
            Schreibe("pruefen: ", e.Code, " ", befunde.Length, " ",
                     System.Runtime.InteropServices.Marshal.SizeOf(typeof(Mirelund.Nativ.Befund)), "\n");
            foreach (MirelundBefund b in befunde)
                Schreibe(b.Datei, "|", b.Zeile, "|", b.Schwere, "|", b.Text, "|", Utf8(b.Text), "|", b.Schluessel, "|",
                         b.Wert, "\n");
        }
        aus.Flush();
        return 0;
    }
}
