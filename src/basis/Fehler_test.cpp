/*
 * Checks that result codes and failure kinds map onto each other in both directions, and that a
 * failure builds the expected German message from its kind and argument. One table drives the
 * mapping, through IstFehlercode from number to kind and through Code() back again. The messages
 * are compared byte for byte, with umlauts as single bytes.
 */
#include "basis/Fehler.h"

#include <gtest/gtest.h>

namespace mirelund {
namespace {

// The failures' codes are the library's; the argument checks and success are none.
TEST(Fehler, CodesDerFehlerarten)
{
    const struct {
        int code;
        bool fehler;
        Fehlerart art;
    } faelle[] = {
        {MIRELUND_OK, false, {}},
        {MIRELUND_KEINE_ARBEITSDATEI, false, {}},
        {MIRELUND_KEINE_SCHLUESSEL, false, {}},
        {MIRELUND_KEIN_ERGEBNISNAME, false, {}},
        {MIRELUND_FEHLER_OEFFNEN, true, Fehlerart::Oeffnen},
        {MIRELUND_FEHLER_INTEGER, true, Fehlerart::Integer},
        {MIRELUND_FEHLER_DATUM, true, Fehlerart::Datum},
        {MIRELUND_FEHLER_ERSTELLEN, true, Fehlerart::Erstellen},
        {MIRELUND_FEHLER_SCHREIBEN, true, Fehlerart::Schreiben},
        {MIRELUND_FEHLER_SPEICHER, true, Fehlerart::Speicher},
        {MIRELUND_FEHLER_INTERN, true, Fehlerart::Intern},
        {27, false, {}},
        {64, false, {}},
        {-1, false, {}},
    };
    for (const auto& f : faelle) {
        Fehlerart art{};
        EXPECT_EQ(IstFehlercode(f.code, art), f.fehler) << f.code;
        // Rows without a failure carry no kind, so art is compared only where one is expected.
        if (f.fehler) {
            EXPECT_EQ(art, f.art) << f.code;
            EXPECT_EQ(EFehler(art, "x").Code(), f.code);
        }
    }
}

TEST(Fehler, MeldungMitArgument)
{
    // The literal is split after \xF6 because a hex escape takes every hex digit that follows, and
    // the f of "ffnet" is one.
    EXPECT_EQ(EFehler(Fehlerart::Oeffnen, "a.txt").Meldung(), "Datei a.txt kann nicht ge\xF6"
                                                              "ffnet werden");
    EXPECT_EQ(EFehler(Fehlerart::Integer, "0X1").Meldung(), "'0X1' ist kein g\xFCltiger Integerwert");
    EXPECT_EQ(EFehler(Fehlerart::Schreiben, "a.txt").Meldung(), "Stream-Write-Fehler");
    EXPECT_EQ(FormatiereMeldung("%s und %s", "x"), "x und %s"); // the first place only
}

} // namespace
} // namespace mirelund
