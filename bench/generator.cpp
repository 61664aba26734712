// mirelund_generator: writes a large work file and a matching key table for
// the benchmark, deterministic from a seed.
//
//   mirelund_generator [options] WORK_FILE KEY_TABLE
//     --bytes N          approximate size of the work file (default 100 MB)
//     --strecken N       number of sections instead of a size
//     --beobachter N     distinct observers (default 40)
//     --instrumente N    distinct instruments (default 30)
//     --lattenpaare N    distinct staff pairs (default 60)
//     --arbeitsnummern N distinct work numbers (default 200)
//     --blaetter N       distinct TK25 map sheets (default 120)
//     --seed N           (default 1)
//     --feindlich        100,000 observers, 100,000 work numbers, every
//                        section its own staff pair
//
// Each section has its header lines and 30 to 60 set-up lines with readings.
// Lines are separated by commas, blanks or tabs and end in CR LF, LF or CR,
// mixed; some keys are written in lower case.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Turns pseudo-random draws into two text files whose codes come from the same ranges. main reads
// and limits the counts, lets Arbeitsdatei finish the work file and then calls Schluesseltabelle.
// Both write through an Ausgabe, which buffers the text and ends the program on an I/O failure,
// and each has a Zufall of its own. A draw advances the state s, so adding, dropping or reordering
// draws changes everything that follows them for the same seed.
struct Zufall {
    std::uint64_t s;
    std::uint64_t Naechste()
    {
        // The SplitMix64 step: the state only advances by a constant, wrapping at 64 bits, and the
        // mixing works on the copy z. Any seed is therefore usable, 0 included.
        std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1
    std::uint64_t Bis(std::uint64_t n) { return n == 0 ? 0 : Naechste() % n; }
};

// Collects output in puffer_ and hands it to the file in blocks. Only Text checks the fill level;
// Zeichen and Zahl just append, so callers must come back to Text regularly, as the line ends do,
// to keep the buffer bounded.
class Ausgabe {
public:
    // Binary mode keeps the mixed CR LF, LF and CR exactly as written on platforms that translate
    // line ends.
    explicit Ausgabe(const char* name) : f_(std::fopen(name, "wb"))
    {
        if (!f_) {
            std::perror(name);
            std::exit(2);
        }
        // The extra room takes what is appended between two checks in Text, so the buffer need not
        // grow for it.
        puffer_.reserve(kGroesse + 4096);
    }
    ~Ausgabe()
    {
        // The rest of the buffer must go out before fclose, whose result is checked because the C
        // library may report a failed write only there.
        Leere();
        if (std::fclose(f_) != 0) {
            std::perror("fclose");
            std::exit(2);
        }
    }
    void Text(std::string_view t)
    {
        puffer_.append(t);
        if (puffer_.size() >= kGroesse)
            Leere();
    }
    void Zeichen(char c) { puffer_.push_back(c); }
    // Decimal, zero-padded to at least breite digits.
    void Zahl(std::uint64_t n, int breite = 1)
    {
        // Digits are filled in from the right end. 24 places hold the 20 digits of the largest
        // 64-bit value, and breite must not exceed 24. The do loop runs at least once, so 0 gives
        // "0"; Zahl(7, 3) gives "007".
        char z[24];
        int i = 24;
        do {
            z[--i] = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n);
        while (24 - i < breite)
            z[--i] = '0';
        puffer_.append(z + i, static_cast<std::size_t>(24 - i));
    }
    void Ganz(std::int64_t n)
    {
        // The sign is written first and the amount goes through Zahl. The one caller passes -10 to
        // 35, so the negation cannot overflow.
        if (n < 0) {
            Zeichen('-');
            n = -n;
        }
        Zahl(static_cast<std::uint64_t>(n));
    }
    // A reading such as 1.23456.
    void Lesung(std::uint64_t hunderttausendstel)
    {
        Zahl(hunderttausendstel / 100000);
        Zeichen('.');
        // The fraction needs its leading zeros: 100007 becomes 1.00007, where an unpadded
        // remainder would give 1.7.
        Zahl(hunderttausendstel % 100000, 5);
    }
    // Counts the buffered bytes too, so the size limit in Schreibe does not depend on when the
    // buffer was last emptied.
    std::uint64_t Geschrieben() const { return geschrieben_ + puffer_.size(); }
    void Leere()
    {
        if (!puffer_.empty() && std::fwrite(puffer_.data(), 1, puffer_.size(), f_) != puffer_.size()) {
            std::perror("fwrite");
            std::exit(2);
        }
        geschrieben_ += puffer_.size();
        puffer_.clear();
    }

private:
    static constexpr std::size_t kGroesse = 1 << 20;
    std::FILE* f_;
    std::string puffer_;
    std::uint64_t geschrieben_ = 0;
};

struct Parameter {
    std::uint64_t Bytes = 100'000'000;
    // Any other value takes precedence over Bytes.
    std::uint64_t Strecken = 0; // 0: by size
    std::uint64_t Beobachter = 40, Instrumente = 30, Lattenpaare = 60, Arbeitsnummern = 200, Blaetter = 120;
    std::uint64_t Seed = 1;
    bool Feindlich = false;
};

// Digits of the codes 1 .. n, at least four (the width of the key table's
// code columns).
int Breite(std::uint64_t n)
{
    int b = 4;
    // grenze is the smallest number with more than b digits: 9999 stays at 4, 10000 gives 5 and
    // 100000 gives 6.
    std::uint64_t grenze = 10000;
    while (n >= grenze) {
        grenze *= 10;
        ++b;
    }
    return b;
}

class Arbeitsdatei {
public:
    // Only a reference to p is kept, so the parameters must outlive this object. The output file
    // is opened, and truncated, here.
    Arbeitsdatei(const Parameter& p, const char* name) : p_(p), aus_(name), z_{p.Seed} {}

    void Schreibe()
    {
        aus_.Text("* Arbeitsdatei Nivellement, erzeugt fuer Messungen der Laufzeit");
        aus_.Text("\r\n");
        for (std::uint64_t i = 0;; ++i) {
            // Tested only between sections, so a section is never cut short and the file may pass
            // Bytes by part of one. With Strecken set, exactly that many sections are written.
            if (p_.Strecken ? i >= p_.Strecken : aus_.Geschrieben() >= p_.Bytes)
                break;
            Strecke(i);
        }
    }

private:
    // Separator between tokens of one line.
    void Trenner()
    {
        switch (stil_) {
        case 0: aus_.Zeichen(','); break;
        case 1: aus_.Text(", "); break;
        case 2: aus_.Zeichen(' '); break;
        default: aus_.Zeichen('\t'); break;
        }
    }
    void NeuerStil()
    {
        auto r = z_.Bis(100);
        // Out of 100 draws about 55 give a comma, 20 a comma with a blank, 15 a blank and 10 a
        // tab. Strecke calls this before each line, so the separator stays the same within a line.
        stil_ = r < 55 ? 0 : r < 75 ? 1 : r < 90 ? 2 : 3;
    }
    void Zeilenende() { aus_.Text(ende_); }
    void Schluessel(std::string_view key)
    {
        // now and then in lower case, which the reader must accept
        if (z_.Bis(50) == 0) {
            // Only A to Z are shifted, by the ASCII distance of 32; digits and signs stay, so
            // ZEIT(B) becomes zeit(b).
            for (char c : key)
                aus_.Zeichen(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
        } else {
            aus_.Text(key);
        }
    }
    // n counts from 0 while the codes start at 1, as in the key table. The width follows from the
    // count, so codes of one kind are equally long: with 100000 observers the first is 000001.
    void Code(std::uint64_t n, std::uint64_t anzahl) { aus_.Zahl(n + 1, Breite(anzahl)); }

    void Strecke(std::uint64_t i)
    {
        auto r = z_.Bis(10);
        // Chosen once for the whole section: seven in ten use CR LF, two LF and one a lone CR.
        ende_ = r < 7 ? "\r\n" : r < 9 ? "\n" : "\r";
        const std::uint64_t beob = z_.Bis(p_.Beobachter);
        // Counting through instead of drawing makes 100,000 hostile sections use each work number
        // once. It also takes one draw less, so the later values differ from a normal run with the
        // same seed.
        const std::uint64_t arbnr = p_.Feindlich ? i % p_.Arbeitsnummern : z_.Bis(p_.Arbeitsnummern);
        const std::uint64_t blatt = z_.Bis(p_.Blaetter);

        NeuerStil();
        Schluessel("VERSION");
        Trenner();
        aus_.Text("14");
        Zeilenende();
        NeuerStil();
        Schluessel("ARB_NR");
        Trenner();
        aus_.Text("2007-");
        aus_.Zahl(arbnr, 3);
        Zeilenende();
        NeuerStil();
        Schluessel("DATUM");
        Trenner();
        // Days stop at 28 so that the date exists in every month. Padding keeps day, month and
        // year at eight digits, such as 05032004.
        aus_.Zahl(1 + z_.Bis(28), 2);
        aus_.Zahl(1 + z_.Bis(12), 2);
        aus_.Zahl(2000 + z_.Bis(10), 4);
        Trenner();
        Schluessel("ZEIT(B)");
        Trenner();
        aus_.Zahl(6 + z_.Bis(12), 2);
        aus_.Zeichen(':');
        aus_.Zahl(z_.Bis(60), 2);
        Zeilenende();
        NeuerStil();
        Schluessel("LINIE(S)");
        Trenner();
        aus_.Zahl(100000 + z_.Bis(900000));
        Zeilenende();
        NeuerStil();
        Schluessel("INSTR");
        Trenner();
        Code(z_.Bis(p_.Instrumente), p_.Instrumente);
        Trenner();
        Schluessel("LATTEN");
        Trenner();
        // The section index makes the pair unique. These numbers do not depend on Lattenpaare, so
        // they soon go beyond the pairs in the key table.
        if (p_.Feindlich)
            aus_.Zahl(i + 1, 7);
        else
            Code(z_.Bis(p_.Lattenpaare), p_.Lattenpaare);
        Trenner();
        Schluessel("LA_STAND");
        Trenner();
        aus_.Zahl(z_.Bis(3));
        Trenner();
        Schluessel("LA_TEIL");
        Trenner();
        aus_.Zahl(1 + z_.Bis(2));
        Trenner();
        Schluessel("LA_UNTER");
        Trenner();
        aus_.Zahl(1 + z_.Bis(2));
        Zeilenende();
        NeuerStil();
        Schluessel("BEOB");
        Trenner();
        Code(beob, p_.Beobachter);
        Trenner();
        Schluessel("GENAU");
        Trenner();
        aus_.Zahl(1 + z_.Bis(2));
        Trenner();
        Schluessel("ABLFOLGE");
        Trenner();
        aus_.Zahl(1 + z_.Bis(3));
        Zeilenende();
        NeuerStil();
        Schluessel("H/R/ABBR");
        Trenner();
        // The index is 0 to 2 and never reaches the terminating NUL of the literal.
        aus_.Zeichen("HRA"[z_.Bis(3)]);
        Trenner();
        Schluessel("ART_MSG");
        Trenner();
        aus_.Zahl(1 + z_.Bis(2));
        Trenner();
        Schluessel("LU_TEMP");
        Trenner();
        // The cast has to come before the subtraction: a draw of 3 must give -7, not wrap around
        // as an unsigned value. The range is -10 to 35.
        aus_.Ganz(static_cast<std::int64_t>(z_.Bis(46)) - 10);
        Trenner();
        Schluessel("LU_FEUCHT");
        Trenner();
        aus_.Zahl(1 + z_.Bis(2));
        Trenner();
        Schluessel("BEDECK");
        Trenner();
        // Both texts exercise quoting: the first holds a comma and blanks, which are separators
        // elsewhere, the second a doubled quote before its closing one.
        aus_.Text(z_.Bis(2) ? "\"heiter, leicht bewoelkt\"" : "\"bedeckt\"\"\"");
        Zeilenende();
        NeuerStil();
        Schluessel("WIND");
        Trenner();
        aus_.Zahl(z_.Bis(4));
        Trenner();
        Schluessel("BODEN");
        Trenner();
        aus_.Zahl(1 + z_.Bis(3));
        Trenner();
        Schluessel("VERKEHR");
        Trenner();
        aus_.Zahl(z_.Bis(3));
        Trenner();
        Schluessel("BESOND");
        Trenner();
        aus_.Zahl(z_.Bis(2));
        Zeilenende();
        NeuerStil();
        Schluessel("P_ANF");
        Trenner();
        // The sheet takes the first four digits and the point the last four: sheet index 5 with
        // point 42 gives 10050042. This relies on main limiting Blaetter to 9000, so that 1000 +
        // blatt ends at 9999.
        aus_.Zahl(1000 + blatt, 4);
        aus_.Zahl(z_.Bis(10000), 4);
        Zeilenende();
        // Three times in four the line ends on the sheet where it began; otherwise a sheet is
        // drawn anew, which may be the same one.
        const std::uint64_t blatt2 = z_.Bis(4) ? blatt : z_.Bis(p_.Blaetter);
        NeuerStil();
        Schluessel("P_END");
        Trenner();
        aus_.Zahl(1000 + blatt2, 4);
        aus_.Zahl(z_.Bis(10000), 4);
        Zeilenende();

        // Gives 30 to 60, both included.
        const std::uint64_t n = 30 + z_.Bis(31);
        for (std::uint64_t k = 1; k <= n; ++k) {
            NeuerStil();
            Schluessel("STPKT");
            Trenner();
            aus_.Zahl(k);
            Trenner();
            aus_.Text("ZW");
            Trenner();
            aus_.Zahl(20 + z_.Bis(30));
            Trenner();
            aus_.Text("R1");
            Trenner();
            // The four readings are drawn independently from 0.00000 to 2.99999, so they do not
            // form a consistent levelling.
            aus_.Lesung(z_.Bis(300000));
            Trenner();
            aus_.Text("V1");
            Trenner();
            aus_.Lesung(z_.Bis(300000));
            Trenner();
            aus_.Text("R2");
            Trenner();
            aus_.Lesung(z_.Bis(300000));
            Trenner();
            aus_.Text("V2");
            Trenner();
            aus_.Lesung(z_.Bis(300000));
            Zeilenende();
        }
    }

    const Parameter& p_;
    Ausgabe aus_;
    Zufall z_;
    int stil_ = 0;
    std::string_view ende_ = "\r\n";
};

// Left-aligned text cut or filled with blanks to the width.
void Feld(Ausgabe& a, std::string_view t, std::size_t breite)
{
    // Cutting and filling keep the next column in place: "Beobachter 7" has 12 characters and gets
    // 12 blanks at width 24.
    t = t.substr(0, breite);
    a.Text(t);
    for (std::size_t i = t.size(); i < breite; ++i)
        a.Zeichen(' ');
}

// Right-aligned with blanks. Unlike Feld it never cuts, so a number wider than breite would push
// the following columns to the right.
void Rechts(Ausgabe& a, std::uint64_t n, std::size_t breite)
{
    char z[24];
    int len = std::snprintf(z, sizeof z, "%llu", static_cast<unsigned long long>(n));
    for (std::size_t i = static_cast<std::size_t>(len); i < breite; ++i)
        a.Zeichen(' ');
    a.Text(std::string_view(z, static_cast<std::size_t>(len)));
}

// Closes one list of the key table. The lists carry no headings, so their order and these end
// lines are all that tells them apart.
void Ende(Ausgabe& a) { a.Text(" -99\r\n"); }

// The key table: every code that fits its four-digit columns is listed.
void Schluesseltabelle(const Parameter& p, const char* name)
{
    Ausgabe a(name);
    // A seed of its own keeps the table independent of how many draws the work file took.
    Zufall z{p.Seed ^ 0x5EED};
    // About one office for ten observers: 40 observers give 6.
    const std::uint64_t stellen = p.Beobachter / 10 + 2;
    // Codes above 9999 get no entry, so of 100,000 observers the last 90,001 appear in the work
    // file without a line here.
    auto bis9999 = [](std::uint64_t n) { return n < 9999 ? n : 9999; };
    char text[64];

    a.Text("* Schluesseltabelle, erzeugt fuer Messungen der Laufzeit\r\n");
    for (std::uint64_t s = 1; s <= bis9999(stellen); ++s) {
        a.Zahl(s, 4);
        a.Zeichen(' ');
        std::snprintf(text, sizeof text, "Vermessungsstelle %llu", static_cast<unsigned long long>(s));
        Feld(a, text, 32);
        a.Text("\r\n");
    }
    Ende(a);
    for (std::uint64_t b = 1; b <= bis9999(p.Beobachter); ++b) {
        a.Zahl(b, 4);
        a.Zeichen(' ');
        std::snprintf(text, sizeof text, "Beobachter %llu", static_cast<unsigned long long>(b));
        Feld(a, text, 24);
        a.Text("  ");
        // Limited like the loop above, so each observer refers to an office that is listed.
        a.Zahl(1 + z.Bis(bis9999(stellen)), 4);
        a.Text("\r\n");
    }
    Ende(a);
    for (int t = 1; t <= 5; ++t) {
        // Two blanks and two digits fill the same four columns as the longer codes.
        a.Text("  ");
        a.Zahl(static_cast<std::uint64_t>(t), 2);
        a.Zeichen(' ');
        std::snprintf(text, sizeof text, "Digitalnivellier DN %d", t);
        Feld(a, text, 24);
        a.Text("\r\n");
    }
    Ende(a);
    for (int t = 1; t <= 4; ++t) {
        a.Text("  ");
        a.Zahl(static_cast<std::uint64_t>(t), 2);
        a.Zeichen(' ');
        std::snprintf(text, sizeof text, "Invarlatte %d m, Barcode", t);
        Feld(a, text, 24);
        a.Text("\r\n");
    }
    Ende(a);
    a.Text("   1        RVVR           1        R1V1V2R2\r\n");
    a.Text("   2        RVRV           2        R1V1R2V2\r\n");
    a.Text("   3        RRVV           3        R1R2V1V2\r\n");
    Ende(a);
    for (std::uint64_t i = 1; i <= bis9999(p.Instrumente); ++i) {
        a.Zahl(i, 4);
        a.Zeichen(' ');
        Rechts(a, 300000 + z.Bis(600000), 8);
        a.Zeichen(' ');
        // The type is one of the five listed above; the staff pairs below likewise draw from the
        // four staff types.
        Rechts(a, 1 + z.Bis(5), 2);
        a.Text("\r\n");
    }
    Ende(a);
    for (std::uint64_t l = 1; l <= bis9999(p.Lattenpaare); ++l) {
        a.Zahl(l, 4);
        a.Zeichen(' ');
        // Both numbers are drawn before the two types, so the order of the draws differs from that
        // of the columns.
        std::uint64_t n1 = 10000 + z.Bis(90000), n2 = 10000 + z.Bis(90000);
        Rechts(a, n1, 8);
        a.Zeichen(' ');
        Rechts(a, 1 + z.Bis(4), 2);
        a.Text("         ");
        Rechts(a, n2, 8);
        a.Zeichen(' ');
        Rechts(a, 1 + z.Bis(4), 2);
        a.Text("\r\n");
    }
    Ende(a);
    // Seven lists come before this point, so the numbers 8 to 16 in the texts match the position
    // of each list.
    for (int sektion = 8; sektion <= 16; ++sektion) {
        for (int k = 0; k <= 3; ++k) {
            a.Text("  ");
            a.Zahl(static_cast<std::uint64_t>(k), 2);
            a.Zeichen(' ');
            std::snprintf(text, sizeof text, "Eintrag %d der Liste %d", k, sektion);
            Feld(a, text, 32);
            a.Text("\r\n");
        }
        Ende(a);
    }
    a.Text("   1 0,3 mm * Wurzel(L) (I. Ordnung)\r\n");
    a.Text("   2 1,0 mm * Wurzel(L) (II. Ordnung)\r\n");
    Ende(a);
}

std::uint64_t Zahlwert(const char* text)
{
    char* ende = nullptr;
    unsigned long long n = std::strtoull(text, &ende, 10);
    // Anything left after the digits, as in "12k", is refused with the exit status for wrong
    // usage, 64; I/O failures use 2.
    if (!ende || *ende != '\0') {
        std::fprintf(stderr, "not a number: %s\n", text);
        std::exit(64);
    }
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    Parameter p;
    const char* dateien[2] = {nullptr, nullptr};
    int n = 0;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read the value as a
        // file name. It is called only in the branch of an option that needs a value.
        auto wert = [&]() {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", argv[i]);
                std::exit(64);
            }
            return Zahlwert(argv[++i]);
        };
        if (a == "--bytes")
            p.Bytes = wert();
        else if (a == "--strecken")
            p.Strecken = wert();
        else if (a == "--beobachter")
            p.Beobachter = wert();
        else if (a == "--instrumente")
            p.Instrumente = wert();
        else if (a == "--lattenpaare")
            p.Lattenpaare = wert();
        else if (a == "--arbeitsnummern")
            p.Arbeitsnummern = wert();
        else if (a == "--blaetter")
            p.Blaetter = wert();
        else if (a == "--seed")
            p.Seed = wert();
        else if (a == "--feindlich")
            p.Feindlich = true;
        else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 64;
        } else if (n < 2)
            dateien[n++] = argv[i];
        else {
            std::fprintf(stderr, "too many files\n");
            return 64;
        }
    }
    if (n != 2) {
        std::fprintf(stderr, "usage: mirelund_generator [options] WORK_FILE KEY_TABLE\n");
        return 64;
    }
    // Applied after all arguments are read, so --feindlich overrides --beobachter and
    // --arbeitsnummern wherever they stand.
    if (p.Feindlich) {
        p.Beobachter = 100'000;
        p.Arbeitsnummern = 100'000;
    }
    // A count of 0 would leave no valid code to draw, and Strecke divides by Arbeitsnummern in
    // hostile mode.
    if (p.Beobachter == 0 || p.Arbeitsnummern == 0 || p.Blaetter == 0 || p.Instrumente == 0 || p.Lattenpaare == 0) {
        std::fprintf(stderr, "the counts must be greater than 0\n");
        return 64;
    }
    if (p.Blaetter > 9000)
        p.Blaetter = 9000;
    // The temporary is destroyed at the end of this statement, so the work file is flushed and
    // closed before the key table is begun.
    Arbeitsdatei(p, dateien[0]).Schreibe();
    Schluesseltabelle(p, dateien[1]);
    return 0;
}
