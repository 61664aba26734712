// Mirelund.cs -- the interface of the mirelund levelling library for .NET
// hosts (C#, VB.NET through the compiled class; .NET Framework, .NET and
// Mono), declared as include/mirelund.h declares it: the same functions and
// constants, under the same names.  What each function does is documented
// there and in docs/windows.md.
//
// The library is named "mirelund": Windows loads mirelund.dll (the 32-bit
// DLL into a 32-bit process, the 64-bit one into a 64-bit process; a host
// built as "Any CPU" runs as the system's bitness, so the DLL beside it must
// be of that bitness).  On Linux, .NET and Mono look for libmirelund.so; where
// only the run-time library libmirelund.so.1 is installed, Mono maps the name
// in the host's .exe.config:
//   <configuration><dllmap dll="mirelund" target="libmirelund.so.1"/></configuration>
//
// Calling convention: the functions are __stdcall in the 32-bit DLL and use
// the C convention of the system everywhere else (64-bit Windows has only
// one convention; on Linux the library is plain C).  CallingConvention.Winapi
// is defined as exactly that: stdcall on 32-bit Windows, the platform's
// default elsewhere.  So one assembly serves 32-bit and 64-bit Windows hosts
// and Linux alike; CallingConvention.StdCall would be wrong for a 32-bit
// Linux process, Cdecl wrong for a 32-bit Windows one.  The DLL exports the
// plain names, so ExactSpelling keeps .NET from looking for others.
//
// Texts: the library reads and writes single-byte texts in Windows-1252, not
// UTF-16 and not UTF-8.  The methods of the class Mirelund take and give
// .NET strings and convert them here, with the table of Windows-1252 itself
// (no code page provider needed on .NET): a file name or title with umlauts
// reaches the library as the bytes a Windows-1252 program would pass.  A
// character that Windows-1252 lacks, or a NUL, raises ArgumentException
// instead of a changed name.  The raw declarations (class Mirelund.Nativ)
// take byte arrays that end with a NUL.
using System;
using System.Runtime.InteropServices;

namespace Nivellement
{
    /// <summary>Windows-1252 to and from .NET strings.</summary>
    public static class Cp1252
    {
        // 0x80 to 0x9F; the five bytes Windows-1252 leaves undefined stand
        // for the C1 control characters of the same value, both ways.
        private static readonly char[] Bereich80 = {
            '\u20AC', '\u0081', '\u201A', '\u0192', '\u201E', '\u2026', '\u2020', '\u2021',
            '\u02C6', '\u2030', '\u0160', '\u2039', '\u0152', '\u008D', '\u017D', '\u008F',
            '\u0090', '\u2018', '\u2019', '\u201C', '\u201D', '\u2022', '\u2013', '\u2014',
            '\u02DC', '\u2122', '\u0161', '\u203A', '\u0153', '\u009D', '\u017E', '\u0178' };

        /// <summary>The bytes of a text, without a NUL; ArgumentException for a
        /// character that Windows-1252 lacks or a NUL.</summary>
        public static byte[] Bytes(string text)
        {
            var bytes = new byte[text.Length];
            for (int i = 0; i < text.Length; ++i) {
                char c = text[i];
                if (c == '\0')
                    throw new ArgumentException("Der Text enthält an Stelle " + (i + 1) + " ein NUL-Zeichen");
                if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
                    bytes[i] = (byte)c;
                    continue;
                }
                int stelle = Array.IndexOf(Bereich80, c);
                if (stelle < 0)
                    throw new ArgumentException(string.Format(
                        "Das Zeichen U+{0:X4} an Stelle {1} gibt es in Windows-1252 nicht", (int)c, i + 1));
                bytes[i] = (byte)(0x80 + stelle);
            }
            return bytes;
        }

        /// <summary>A text as the library takes it: its bytes and a NUL; null stays null.</summary>
        public static byte[] MitNul(string text)
        {
            if (text == null)
                return null;
            var bytes = Bytes(text);
            Array.Resize(ref bytes, bytes.Length + 1);
            return bytes;
        }

        /// <summary>Windows-1252 bytes as a string.</summary>
        public static string Text(byte[] bytes, int anfang, int laenge)
        {
            var zeichen = new char[laenge];
            for (int i = 0; i < laenge; ++i) {
                byte b = bytes[anfang + i];
                zeichen[i] = b >= 0x80 && b < 0xA0 ? Bereich80[b - 0x80] : (char)b;
            }
            return new string(zeichen);
        }

        /// <summary>The NUL-terminated Windows-1252 text at a pointer; "" for null.</summary>
        public static string Lies(IntPtr zeiger)
        {
            var bytes = Mirelund.BytesBisNul(zeiger);
            return Text(bytes, 0, bytes.Length);
        }
    }

    /// <summary>The functions of mirelund.h.</summary>
    public static class Mirelund
    {
        public const string Bibliothek = "mirelund";

        // Version of the library: the text that Version returns.
        public const string MIRELUND_VERSION = "1.0";
        public const int MIRELUND_VER_MAJOR = 1;
        public const int MIRELUND_VER_MINOR = 0;
        public const int MIRELUND_VER_REVISION = 0;
        public const string MIRELUND_RELEASE_DATE = "21.06.2007";
        public const string MIRELUND_ISSUER = "Brenholt";

        // Return codes of Headerdaten (and of the other run functions).
        public const int MIRELUND_OK = 0;                  // the report was written
        public const int MIRELUND_KEINE_ARBEITSDATEI = 11; // the work file does not exist
        public const int MIRELUND_KEINE_SCHLUESSEL = 12;   // the key table does not exist
        public const int MIRELUND_KEIN_ERGEBNISNAME = 19;  // the result file name is empty
        public const int MIRELUND_FEHLER_OEFFNEN = 21;     // an input file cannot be opened or read
        public const int MIRELUND_FEHLER_INTEGER = 22;     // a code of the work file is no integer
        public const int MIRELUND_FEHLER_DATUM = 23;       // a file date can no longer be read
        public const int MIRELUND_FEHLER_ERSTELLEN = 24;   // the result file cannot be created
        public const int MIRELUND_FEHLER_SCHREIBEN = 25;   // writing the result file failed
        public const int MIRELUND_FEHLER_SPEICHER = 26;    // not enough memory
        public const int MIRELUND_FEHLER_INTERN = 29;      // any other failure

        // What a run gives (the form argument).
        public const int MIRELUND_FORM_BERICHT = 1; // the text report, Windows-1252, CR LF
        public const int MIRELUND_FORM_JSON = 2;    // the header data as a JSON document, UTF-8

        // The severity of a finding of the check.
        public const int MIRELUND_WARNUNG = 1; // the report shows defaults or leaves values out
        public const int MIRELUND_FEHLER = 2;  // a run fails, or its report is certainly wrong

        // The findings a check lists one by one at most.
        public const int MIRELUND_BEFUNDE_GELISTET = 1000;
        // How long a save waits for another process's save of the same result file, in seconds.
        public const int MIRELUND_WARTESEKUNDEN = 5;

        /// <summary>The library's version text ("1.0").</summary>
        public static string Version() { return Cp1252.Lies(Nativ.Version()); }

        /// <summary>Version, release date and issuer.</summary>
        public static void Info(out string version, out string datum, out string herausgeber)
        {
            // each buffer holds its text and the NUL (4, 11 and 9 bytes), with room to spare
            byte[] v = new byte[16], d = new byte[16], h = new byte[16];
            Nativ.Info(v, d, h);
            version = BisNul(v);
            datum = BisNul(d);
            herausgeber = BisNul(h);
        }

        /// <summary>Writes the report of the work file into the result file; the return code.</summary>
        public static int Headerdaten(string arbeitsdatei, string schluesseltabelle, string ergebnisdatei, string titel)
        {
            return Nativ.Headerdaten(Cp1252.MitNul(arbeitsdatei), Cp1252.MitNul(schluesseltabelle),
                                     Cp1252.MitNul(ergebnisdatei), Cp1252.MitNul(titel));
        }

        /// <summary>Writes the findings of the check into the result file: 0, 1, 2 or a failure's code.</summary>
        public static int Pruefdaten(string arbeitsdatei, string schluesseltabelle, string ergebnisdatei)
        {
            return Nativ.Pruefdaten(Cp1252.MitNul(arbeitsdatei), Cp1252.MitNul(schluesseltabelle),
                                    Cp1252.MitNul(ergebnisdatei));
        }

        /// <summary>The report (MIRELUND_FORM_BERICHT) or JSON document (MIRELUND_FORM_JSON) in memory.</summary>
        public static MirelundErgebnis Erzeugen(string arbeitsdatei, string schluesseltabelle, string ergebnisname,
                                                string titel, int form)
        {
            MirelundErgebnis e;
            int code = Nativ.mirelund_erzeugen(Cp1252.MitNul(arbeitsdatei), Cp1252.MitNul(schluesseltabelle),
                                               Cp1252.MitNul(ergebnisname), Cp1252.MitNul(titel), form, out e);
            return e.Setze(code, form);
        }

        /// <summary>The same, saved into the result file.</summary>
        public static MirelundErgebnis Schreiben(string arbeitsdatei, string schluesseltabelle, string ergebnisdatei,
                                                 string titel, int form)
        {
            MirelundErgebnis e;
            int code = Nativ.mirelund_schreiben(Cp1252.MitNul(arbeitsdatei), Cp1252.MitNul(schluesseltabelle),
                                                Cp1252.MitNul(ergebnisdatei), Cp1252.MitNul(titel), form, out e);
            return e.Setze(code, form);
        }

        /// <summary>The check of Pruefdaten, its findings in memory.</summary>
        public static MirelundErgebnis Pruefen(string arbeitsdatei, string schluesseltabelle)
        {
            MirelundErgebnis e;
            int code = Nativ.mirelund_pruefen(Cp1252.MitNul(arbeitsdatei), Cp1252.MitNul(schluesseltabelle), out e);
            return e.Setze(code, 0);
        }

        private static string BisNul(byte[] puffer)
        {
            int n = Array.IndexOf(puffer, (byte)0);
            return Cp1252.Text(puffer, 0, n < 0 ? puffer.Length : n);
        }

        internal static byte[] BytesBisNul(IntPtr zeiger)
        {
            if (zeiger == IntPtr.Zero)
                return new byte[0];
            int n = 0;
            while (Marshal.ReadByte(zeiger, n) != 0)
                ++n;
            var bytes = new byte[n];
            Marshal.Copy(zeiger, bytes, 0, n);
            return bytes;
        }

        /// <summary>The declarations as the library exports them: texts as
        /// NUL-terminated Windows-1252 byte arrays (null for NULL).</summary>
        public static class Nativ
        {
            private const CallingConvention Konvention = CallingConvention.Winapi;

            [DllImport(Bibliothek, CallingConvention = Konvention, ExactSpelling = true)]
            public static extern IntPtr Version();

            [DllImport(Bibliothek, CallingConvention = Konvention, ExactSpelling = true)]
            public static extern void Info([Out] byte[] version, [Out] byte[] date, [Out] byte[] issuer);

            [DllImport(Bibliothek, CallingConvention = Konvention, ExactSpelling = true)]
            public static extern int Headerdaten(byte[] workFile, byte[] keyTable, byte[] resultFile, byte[] title);

            [DllImport(Bibliothek, CallingConvention = Konvention, ExactSpelling = true)]
            public static extern int Pruefdaten(byte[] workFile, byte[] keyTable, byte[] resultFile);

            [DllImport(Bibliothek, CallingConvention = Konvention, ExactSpelling = true)]
            public static extern int mirelund_erzeugen(byte[] workFile, byte[] keyTable, byte[] resultName,
                                                       byte[] title, int form, out MirelundErgebnis ergebnis);

            [DllImport(Bibliothek, CallingConvention = Konvention, ExactSpelling = true)]
            public static extern int mirelund_schreiben(byte[] workFile, byte[] keyTable, byte[] resultFile,
                                                        byte[] title, int form, out MirelundErgebnis ergebnis);

            [DllImport(Bibliothek, CallingConvention = Konvention, ExactSpelling = true)]
            public static extern int mirelund_pruefen(byte[] workFile, byte[] keyTable, out MirelundErgebnis ergebnis);

            [DllImport(Bibliothek, CallingConvention = Konvention, ExactSpelling = true)]
            public static extern void mirelund_freigeben(IntPtr ergebnis);

            [DllImport(Bibliothek, CallingConvention = Konvention, ExactSpelling = true)]
            public static extern int mirelund_code(MirelundErgebnis ergebnis);

            [DllImport(Bibliothek, CallingConvention = Konvention, ExactSpelling = true)]
            public static extern IntPtr mirelund_text(MirelundErgebnis ergebnis, out UIntPtr laenge);

            [DllImport(Bibliothek, CallingConvention = Konvention, ExactSpelling = true)]
            public static extern IntPtr mirelund_meldung(MirelundErgebnis ergebnis);

            [DllImport(Bibliothek, CallingConvention = Konvention, ExactSpelling = true)]
            public static extern IntPtr mirelund_meldung_utf8(MirelundErgebnis ergebnis);

            [DllImport(Bibliothek, CallingConvention = Konvention, ExactSpelling = true)]
            public static extern IntPtr mirelund_fehlerdatei(MirelundErgebnis ergebnis);

            [DllImport(Bibliothek, CallingConvention = Konvention, ExactSpelling = true)]
            public static extern ulong mirelund_fehlerzeile(MirelundErgebnis ergebnis);

            [DllImport(Bibliothek, CallingConvention = Konvention, ExactSpelling = true)]
            public static extern IntPtr mirelund_fehlerschluessel(MirelundErgebnis ergebnis);

            [DllImport(Bibliothek, CallingConvention = Konvention, ExactSpelling = true)]
            public static extern IntPtr mirelund_fehlerwert(MirelundErgebnis ergebnis);

            [DllImport(Bibliothek, CallingConvention = Konvention, ExactSpelling = true)]
            public static extern UIntPtr mirelund_befunde(MirelundErgebnis ergebnis);

            [DllImport(Bibliothek, CallingConvention = Konvention, ExactSpelling = true)]
            public static extern int mirelund_befund_lesen(MirelundErgebnis ergebnis, UIntPtr index,
                                                           ref Befund befund);

            /// <summary>struct mirelund_befund, laid out as the C compiler of the
            /// platform lays it out (a 64-bit number on an 8-byte boundary on
            /// Windows, on a 4-byte one in a 32-bit Linux process).</summary>
            [StructLayout(LayoutKind.Sequential)]
            public struct Befund
            {
                public UIntPtr groesse; // set by the host: Marshal.SizeOf(typeof(Befund))
                public IntPtr datei;
                public ulong zeile;
                public int schwere;
                public IntPtr text;
                public IntPtr text_utf8;
                public IntPtr schluessel;
                public IntPtr wert;
            }
        }
    }

    /// <summary>One finding of the check.</summary>
    public sealed class MirelundBefund
    {
        public string Datei { get; internal set; }      // the file's name as passed
        public ulong Zeile { get; internal set; }       // from 1; 0: about the file as a whole
        public int Schwere { get; internal set; }       // MIRELUND_WARNUNG or MIRELUND_FEHLER
        public string Text { get; internal set; }       // the German text
        public string Schluessel { get; internal set; } // for a code that is no integer: its key, else ""
        public string Wert { get; internal set; }       // and its value as the run reads it, else ""
    }

    /// <summary>The result object of a run (mirelund_ergebnis), released by
    /// Dispose or, at the latest, by the garbage collector.  It may be read
    /// from several threads at once.</summary>
    public sealed class MirelundErgebnis : SafeHandle
    {
        private int rueckgabe;
        private int form;

        private MirelundErgebnis() : base(IntPtr.Zero, true) { }

        public override bool IsInvalid { get { return handle == IntPtr.Zero; } }

        protected override bool ReleaseHandle()
        {
            Mirelund.Nativ.mirelund_freigeben(handle);
            return true;
        }

        internal MirelundErgebnis Setze(int code, int artDesTexts)
        {
            rueckgabe = code;
            form = artDesTexts;
            return this;
        }

        /// <summary>The code the run returned.</summary>
        public int Code { get { return IsInvalid ? rueckgabe : Mirelund.Nativ.mirelund_code(this); } }

        /// <summary>The bytes of the report (Windows-1252) or of the JSON document (UTF-8); null where
        /// there is none.</summary>
        public byte[] Bytes
        {
            get {
                if (IsInvalid)
                    return null;
                UIntPtr laenge;
                IntPtr zeiger = Mirelund.Nativ.mirelund_text(this, out laenge);
                if (zeiger == IntPtr.Zero)
                    return null;
                var bytes = new byte[checked((int)laenge.ToUInt64())];
                Marshal.Copy(zeiger, bytes, 0, bytes.Length);
                return bytes;
            }
        }

        /// <summary>The report or the JSON document as a string; null where there is none.</summary>
        public string Text
        {
            get {
                var bytes = Bytes;
                if (bytes == null)
                    return null;
                return form == Mirelund.MIRELUND_FORM_JSON ? System.Text.Encoding.UTF8.GetString(bytes)
                                                           : Cp1252.Text(bytes, 0, bytes.Length);
            }
        }

        /// <summary>The German message of a failure; "" where there is none.</summary>
        public string Meldung { get { return IsInvalid ? "" : Cp1252.Lies(Mirelund.Nativ.mirelund_meldung(this)); } }

        /// <summary>The file of the failure, the line in it (0: none known), the key and the value.</summary>
        public string Fehlerdatei { get { return Lies(Mirelund.Nativ.mirelund_fehlerdatei); } }
        public ulong Fehlerzeile { get { return IsInvalid ? 0 : Mirelund.Nativ.mirelund_fehlerzeile(this); } }
        public string Fehlerschluessel { get { return Lies(Mirelund.Nativ.mirelund_fehlerschluessel); } }
        public string Fehlerwert { get { return Lies(Mirelund.Nativ.mirelund_fehlerwert); } }

        /// <summary>The findings of Pruefen, in the order of Pruefdaten.</summary>
        public MirelundBefund[] Befunde
        {
            get {
                if (IsInvalid)
                    return new MirelundBefund[0];
                ulong n = Mirelund.Nativ.mirelund_befunde(this).ToUInt64();
                var befunde = new MirelundBefund[n];
                for (ulong i = 0; i < n; ++i) {
                    var b = new Mirelund.Nativ.Befund();
                    b.groesse = new UIntPtr((uint)Marshal.SizeOf(typeof(Mirelund.Nativ.Befund)));
                    if (Mirelund.Nativ.mirelund_befund_lesen(this, new UIntPtr(i), ref b) != 1)
                        throw new InvalidOperationException("mirelund_befund_lesen " + i + " von " + n);
                    befunde[i] = new MirelundBefund {
                        Datei = Cp1252.Lies(b.datei), Zeile = b.zeile, Schwere = b.schwere, Text = Cp1252.Lies(b.text),
                        Schluessel = Cp1252.Lies(b.schluessel), Wert = Cp1252.Lies(b.wert)
                    };
                }
                return befunde;
            }
        }

        private string Lies(Func<MirelundErgebnis, IntPtr> funktion)
        {
            return IsInvalid ? "" : Cp1252.Lies(funktion(this));
        }
    }
}
