// Linux: the report's comparison through ICU, with the collation of the
// environment's locale (LC_COLLATE), opened once when the library is
// loaded, and the ranks of the bytes that weigh alone.
#include "plattform/Sortierung.h"

#include "basis/Zeichensatz.h"
#include "plattform/Umgebung_linux.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <vector>

#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uset.h>

namespace mirelund::plattform {

namespace {

using linux_::IstCLocale;
using linux_::Umgebungslocale;

std::string IcuLocalename()
{
    std::string name = Umgebungslocale("LC_COLLATE");
    if (IstCLocale(name))
        return "";
    auto ende = name.find_first_of(".@");
    return name.substr(0, ende);
}

UCollator* OeffneSortierung()
{
    UErrorCode status = U_ZERO_ERROR;
    std::string name = IcuLocalename();
    UCollator* coll = ucol_open(name.c_str(), &status);
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        coll = ucol_open("", &status);
        if (U_FAILURE(status))
            return nullptr;
    }
    ucol_setStrength(coll, UCOL_SECONDARY);
    ucol_setAttribute(coll, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    ucol_setAttribute(coll, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    if (U_FAILURE(status)) {
        ucol_close(coll);
        return nullptr;
    }
    return coll;
}

// The collator that every Sortierung clones.
struct Vorlage {
    UCollator* Coll = OeffneSortierung();
    ~Vorlage()
    {
        if (Coll)
            ucol_close(Coll);
    }
};

const Vorlage vorlage;

// ---------------------------------------------------------------------------
// Ranks of the bytes that weigh alone

using Rangtafel = std::array<unsigned char, 256>;

// The collation elements of a text; false if ICU fails.
bool Elemente(const UCollator* coll, const UChar* text, int32_t laenge, std::vector<int32_t>& ces)
{
    ces.clear();
    UErrorCode status = U_ZERO_ERROR;
    UCollationElements* it = ucol_openElements(coll, text, laenge, &status);
    if (U_FAILURE(status))
        return false;
    for (;;) {
        int32_t ce = ucol_next(it, &status);
        if (U_FAILURE(status) || ce == UCOL_NULLORDER)
            break;
        ces.push_back(ce);
    }
    ucol_closeElements(it);
    return U_SUCCESS(status);
}

// A text that consists of bytes with a rank only is ordered by its ranks
// byte for byte, as the collator orders it.  A byte has a rank if its
// character gives one collation element of its own, with a weight at the
// first level and the common weight at the second.  No contraction or
// prefix may occur in a text of ranked characters: of each whose characters
// all have a rank, one loses it.  Characters that compare equal (a and A, as case is ignored)
// share a rank.  Before the table is handed out, every text of one and two
// such bytes is ordered both ways and must come out the same; otherwise no
// byte has a rank.
Rangtafel BerechneRaenge(const UCollator* coll)
{
    Rangtafel raenge{};
    if (!coll)
        return raenge;
    std::vector<int32_t> ces;
    const UChar a = u'a';
    if (!Elemente(coll, &a, 1, ces) || ces.size() != 1)
        return raenge;
    const int32_t gemein = ucol_secondaryOrder(ces[0]);
    std::array<bool, 0x10000> allein{}; // the character gives one such element
    for (unsigned b = 1; b < 256; ++b) {
        const UChar c = Cp1252NachUnicode(static_cast<unsigned char>(b));
        allein[c] = Elemente(coll, &c, 1, ces) && ces.size() == 1 && ucol_primaryOrder(ces[0]) != 0 &&
                    ucol_secondaryOrder(ces[0]) == gemein;
    }

    // The strings of several characters (with their prefixes): those that
    // expand are contractions too, and the single characters that expand
    // have been looked at, so that the set of expansions is not asked for
    // (it costs more than the rest of the table).
    UErrorCode status = U_ZERO_ERROR;
    USet* kontraktionen = uset_openEmpty();
    ucol_getContractionsAndExpansions(coll, kontraktionen, nullptr, true, &status);
    std::vector<UChar> gebunden; // take no rank
    const int32_t n = U_SUCCESS(status) ? uset_getItemCount(kontraktionen) : 0;
    for (int32_t i = 0; i < n && U_SUCCESS(status); ++i) {
        UChar32 von = 0, bis = 0;
        UChar zeichen[64];
        int32_t laenge = uset_getItem(kontraktionen, i, &von, &bis, zeichen, 64, &status);
        if (U_FAILURE(status) || laenge == 0)
            continue; // single characters: their elements have been looked at
        bool alle = true;
        for (int32_t k = 0; k < laenge; ++k)
            alle = alle && allein[zeichen[k]];
        if (!alle)
            continue;
        // Without one of its characters a contraction cannot occur; that
        // is a character other than a letter or digit where it has one.
        int32_t k = 0;
        while (k < laenge && zeichen[k] < 0x80 && std::isalnum(zeichen[k]))
            ++k;
        if (k < laenge)
            gebunden.push_back(zeichen[k]);
        else
            gebunden.insert(gebunden.end(), zeichen, zeichen + laenge);
    }
    uset_close(kontraktionen);
    if (U_FAILURE(status))
        return raenge;
    for (UChar c : gebunden)
        allein[c] = false;

    std::vector<unsigned char> bytes;
    for (unsigned b = 1; b < 256; ++b)
        if (allein[Cp1252NachUnicode(static_cast<unsigned char>(b))])
            bytes.push_back(static_cast<unsigned char>(b));
    auto vergleiche = [coll](const UChar* x, int32_t nx, const UChar* y, int32_t ny) {
        return ucol_strcoll(coll, x, nx, y, ny);
    };
    auto zeichen = [](unsigned char b) { return Cp1252NachUnicode(b); };
    std::stable_sort(bytes.begin(), bytes.end(), [&](unsigned char x, unsigned char y) {
        const UChar ux = zeichen(x), uy = zeichen(y);
        return vergleiche(&ux, 1, &uy, 1) == UCOL_LESS;
    });
    unsigned rang = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const UChar vor = i ? zeichen(bytes[i - 1]) : 0, jetzt = zeichen(bytes[i]);
        if (i == 0 || vergleiche(&vor, 1, &jetzt, 1) != UCOL_EQUAL)
            ++rang;
        if (rang > 255)
            return Rangtafel{};
        raenge[bytes[i]] = static_cast<unsigned char>(rang);
    }

    // The proof on the texts of up to two bytes: the empty text, then for
    // each rank, in order, the bytes of that rank alone and then followed by
    // the bytes of each rank, in order.  That is the texts sorted by their
    // ranks; the collator must find every text after the one before it, and
    // equal to it where the ranks are equal.
    std::vector<std::vector<UChar>> gruppen; // the characters of each rank
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 0 || raenge[bytes[i]] != raenge[bytes[i - 1]])
            gruppen.emplace_back();
        gruppen.back().push_back(zeichen(bytes[i]));
    }
    UChar vorher[2] = {0, 0};
    int32_t vorherLaenge = 0;
    bool stimmt = true;
    auto folgt = [&](const UChar* text, int32_t laenge, bool gleich) {
        if (stimmt && vergleiche(vorher, vorherLaenge, text, laenge) != (gleich ? UCOL_EQUAL : UCOL_LESS))
            stimmt = false;
        vorher[0] = text[0];
        vorher[1] = laenge > 1 ? text[1] : 0;
        vorherLaenge = laenge;
    };
    for (const auto& erste : gruppen) {
        bool gleich = false;
        for (UChar x : erste) {
            folgt(&x, 1, gleich);
            gleich = true;
        }
        for (const auto& zweite : gruppen) {
            gleich = false;
            for (UChar x : erste)
                for (UChar y : zweite) {
                    const UChar paar[2] = {x, y};
                    folgt(paar, 2, gleich);
                    gleich = true;
                }
        }
        if (!stimmt)
            return Rangtafel{};
    }
    if (!stimmt)
        return Rangtafel{};
    return raenge;
}

} // namespace

struct Sortierung::Impl {
    UCollator* Coll = nullptr;
    std::vector<UChar> Unicode, Zweiter;
};

namespace {

// The characters of the 256 bytes, at hand for long texts.
const std::array<UChar, 256> unicodetafel = [] {
    std::array<UChar, 256> t{};
    for (unsigned b = 0; b < 256; ++b)
        t[b] = Cp1252NachUnicode(static_cast<unsigned char>(b));
    return t;
}();

void NachUnicode(std::string_view text, std::vector<UChar>& u)
{
    u.resize(text.size());
    UChar* ziel = u.data();
    for (std::size_t i = 0; i < text.size(); ++i)
        ziel[i] = unicodetafel[static_cast<unsigned char>(text[i])];
}

} // namespace

Sortierung::Sortierung() : impl_(std::make_unique<Impl>())
{
    if (vorlage.Coll) {
        UErrorCode status = U_ZERO_ERROR;
        impl_->Coll = ucol_clone(vorlage.Coll, &status);
        if (U_FAILURE(status))
            impl_->Coll = nullptr;
    }
}

Sortierung::~Sortierung()
{
    if (impl_->Coll)
        ucol_close(impl_->Coll);
}

namespace {
std::atomic<const unsigned char*> gefundeneRaenge{nullptr}; // once Raenge has found some
} // namespace

const unsigned char* Sortierung::Raenge() const
{
    if (!impl_->Coll)
        return nullptr;
    static const Rangtafel raenge = BerechneRaenge(vorlage.Coll);
    static const bool welche = std::any_of(raenge.begin(), raenge.end(), [](unsigned char r) { return r != 0; });
    if (welche)
        gefundeneRaenge.store(raenge.data(), std::memory_order_release);
    return welche ? raenge.data() : nullptr;
}

const unsigned char* Sortierung::GefundeneRaenge() const noexcept
{
    return impl_->Coll ? gefundeneRaenge.load(std::memory_order_acquire) : nullptr;
}

void Sortierung::Schluessel(std::string_view text, std::string& schluessel)
{
    if (!impl_->Coll) {
        // no collator at all: case-insensitive byte order
        schluessel.assign(text);
        for (auto& c : schluessel)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 32);
        return;
    }
    auto& u = impl_->Unicode;
    NachUnicode(text, u);
    if (schluessel.size() < 64)
        schluessel.resize(64);
    for (;;) {
        int32_t n =
            ucol_getSortKey(impl_->Coll, u.data(), static_cast<int32_t>(u.size()),
                            reinterpret_cast<uint8_t*>(schluessel.data()), static_cast<int32_t>(schluessel.size()));
        if (n <= 0) {
            schluessel.clear();
            return;
        }
        if (static_cast<std::size_t>(n) <= schluessel.size()) {
            schluessel.resize(static_cast<std::size_t>(n) - 1); // without the final NUL
            return;
        }
        schluessel.resize(static_cast<std::size_t>(n));
    }
}

int Sortierung::Vergleiche(std::string_view a, std::string_view b)
{
    if (!impl_->Coll) {
        // as the keys without a collator: case-insensitive byte order
        const std::size_t n = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < n; ++i) {
            auto gross = [](char c) {
                const auto u = static_cast<unsigned char>(c);
                return u >= 'a' && u <= 'z' ? u - 32u : u;
            };
            if (gross(a[i]) != gross(b[i]))
                return gross(a[i]) < gross(b[i]) ? -1 : 1;
        }
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    }
    // the collator's comparison orders as its keys do (and passes over an
    // equal beginning quickly)
    NachUnicode(a, impl_->Unicode);
    NachUnicode(b, impl_->Zweiter);
    const UCollationResult r =
        ucol_strcoll(impl_->Coll, impl_->Unicode.data(), static_cast<int32_t>(a.size()), impl_->Zweiter.data(),
                     static_cast<int32_t>(b.size()));
    return r == UCOL_LESS ? -1 : (r == UCOL_EQUAL ? 0 : 1);
}

bool Sortierung::OrdnetListen() const noexcept { return false; }

void Sortierung::OrdneListe(std::span<const std::string_view> texte, std::vector<std::uint32_t>& erste)
{
    OrdneNachSchluesseln(*this, texte, erste);
}

} // namespace mirelund::plattform
