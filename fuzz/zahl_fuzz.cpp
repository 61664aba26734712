// The two integer conversions against a second, independent reading of the
// number rule written here:
//   blanks (byte 32) at the front are skipped; then "-" (negative) or "+",
//   or "$", "x", "X" or "0x"/"0X" (hexadecimal) may come; a decimal number
//   is one or more digits with a value from -2147483648 to 2147483647, a
//   hexadecimal one is one or more hex digits with at most eight after
//   leading zeros, taken as a 32-bit pattern; nothing may follow.  The
//   reading fails at the first character that does not fit.
// The strict conversion throws with the whole text; the lenient one gives
// the number of the digits read before the failing character, without sign.
#include "Fuzzhilfe.h"

#include "basis/Fehler.h"
#include "basis/Text.h"

#include <string>

namespace {

struct Lesung {
    bool Gelungen = false;
    std::int32_t Wert = 0;    // on success
    std::uint32_t Bisher = 0; // on failure: the digits read before, without sign
};

int Ziffer(char c, bool hex)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Digits are kept as a text and judged by their length and their value in
// 64 bits, so that no arithmetic of the code under test is repeated.
Lesung LiesNachRegel(std::string_view t)
{
    std::size_t i = t.find_first_not_of(' ');
    if (i == std::string_view::npos)
        return {};
    bool negativ = false, hex = false;
    if (t[i] == '-') {
        negativ = true;
        ++i;
    } else if (t[i] == '+') {
        ++i;
    } else if (t[i] == '$' || t[i] == 'x' || t[i] == 'X') {
        hex = true;
        ++i;
    } else if (t.substr(i, 2) == "0x" || t.substr(i, 2) == "0X") {
        hex = true;
        i += 2;
    }

    std::string ziffern; // the digits accepted so far
    auto wert = [&](const std::string& z) {
        unsigned long long w = 0;
        for (char c : z)
            w = w * (hex ? 16 : 10) + static_cast<unsigned>(Ziffer(c, hex));
        return w;
    };
    auto passt = [&](const std::string& z) {
        std::size_t fuehrend = z.find_first_not_of('0');
        std::size_t signifikant = fuehrend == std::string::npos ? 0 : z.size() - fuehrend;
        if (hex)
            return signifikant <= 8;
        if (signifikant > 10)
            return false;
        return wert(z.substr(fuehrend == std::string::npos ? 0 : fuehrend)) <=
               (negativ ? 2147483648ull : 2147483647ull);
    };
    for (; i < t.size(); ++i) {
        if (Ziffer(t[i], hex) < 0)
            break;
        std::string laenger = ziffern + t[i];
        if (!passt(laenger))
            break;
        ziffern = laenger;
    }
    // strip leading zeros before evaluating so that long runs of zeros cannot overflow
    std::size_t fuehrend = ziffern.find_first_not_of('0');
    unsigned long long w = fuehrend == std::string::npos ? 0 : wert(ziffern.substr(fuehrend));
    Lesung l;
    if (!ziffern.empty() && i == t.size()) {
        l.Gelungen = true;
        if (hex)
            l.Wert = static_cast<std::int32_t>(static_cast<std::uint32_t>(w));
        else
            l.Wert = negativ ? static_cast<std::int32_t>(-static_cast<long long>(w)) : static_cast<std::int32_t>(w);
    } else {
        l.Bisher = static_cast<std::uint32_t>(w);
    }
    return l;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse)
{
    using fuzzhilfe::Zeige;
    // A code is a short text; longer inputs are cut so that each run stays cheap.
    std::string_view text(reinterpret_cast<const char*>(daten), groesse < 4096 ? groesse : 4096);
    Lesung soll = LiesNachRegel(text);

    bool geworfen = false;
    std::int32_t streng = 0;
    try {
        streng = mirelund::StrToInt(text);
    } catch (const mirelund::EFehler& f) {
        geworfen = true;
        PRUEFE(f.Art() == mirelund::Fehlerart::Integer, Zeige(text));
        PRUEFE(f.Code() == 22, Zeige(text));
        PRUEFE(f.Argument() == text, Zeige(text) + " argument " + Zeige(f.Argument()));
        std::string meldung = "'" + std::string(text) + "' ist kein g\xFCltiger Integerwert";
        PRUEFE(f.Meldung() == meldung, Zeige(text) + " message " + Zeige(f.Meldung()));
    }
    PRUEFE(geworfen == !soll.Gelungen, Zeige(text) + (soll.Gelungen ? " should be read" : " should fail"));
    if (soll.Gelungen)
        PRUEFE(streng == soll.Wert,
               Zeige(text) + " gives " + std::to_string(streng) + ", rule " + std::to_string(soll.Wert));

    std::int32_t lenient = mirelund::StrToIntLenient(text);
    std::int32_t erwartet = soll.Gelungen ? soll.Wert : static_cast<std::int32_t>(soll.Bisher);
    PRUEFE(lenient == erwartet,
           Zeige(text) + " lenient " + std::to_string(lenient) + ", rule " + std::to_string(erwartet));

    std::int32_t gelesen = 12345;
    bool ok = mirelund::LiesZahl(text, gelesen);
    PRUEFE(ok == soll.Gelungen, Zeige(text));
    PRUEFE(gelesen == erwartet, Zeige(text));
    return 0;
}
