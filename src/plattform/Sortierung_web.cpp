// The browser: the report's comparison by Intl.Collator for the browser's
// language, case ignored and accents kept (sensitivity "accent"), which
// knows no keys: a list is ordered as a whole, in one call into the page.
#include "plattform/Sortierung.h"

#include "basis/Zeichensatz.h"

#include <emscripten.h>

namespace mirelund::plattform {

namespace {

// clang-format off
// The n texts, UTF-16 in zeichen from grenzen[i] to grenzen[i + 1], ordered
// by the collator, a stable sort; of each run that compares equal, the
// first one's number into erste.  Returns how many: -1 where the browser
// has no collator.
EM_JS(int, web_ordne, (const char16_t* zeichen, const std::uint32_t* grenzen, int n, std::uint32_t* erste), {
    let vergleich = globalThis.mirelundVergleich;
    if (!vergleich) {
        try {
            const sprache = (globalThis.navigator && navigator.language) || "de";
            vergleich = new Intl.Collator(sprache, {sensitivity: "accent", ignorePunctuation: false, numeric: false,
                                                    usage: "sort"}).compare;
        } catch (e) {
            return -1;
        }
        globalThis.mirelundVergleich = vergleich;
    }
    const dekoder = new TextDecoder("utf-16le");
    const texte = new Array(n);
    const zahlen = new Array(n);
    for (let i = 0; i < n; ++i) {
        const von = HEAPU32[(grenzen >> 2) + i], bis = HEAPU32[(grenzen >> 2) + i + 1];
        texte[i] = dekoder.decode(HEAPU8.subarray(zeichen + 2 * von, zeichen + 2 * bis));
        zahlen[i] = i;
    }
    zahlen.sort((a, b) => vergleich(texte[a], texte[b]));
    let m = 0;
    for (let i = 0; i < n; ++i)
        if (i === 0 || vergleich(texte[zahlen[i - 1]], texte[zahlen[i]]) !== 0)
            HEAPU32[(erste >> 2) + m++] = zahlen[i];
    return m;
});
// clang-format on

// case-insensitive byte order
void Grossbuchstaben(std::string_view text, std::string& schluessel)
{
    schluessel.assign(text);
    for (auto& c : schluessel)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
}

} // namespace

struct Sortierung::Impl {};

Sortierung::Sortierung() : impl_(std::make_unique<Impl>()) {}

Sortierung::~Sortierung() = default;

const unsigned char* Sortierung::Raenge() const { return nullptr; }

const unsigned char* Sortierung::GefundeneRaenge() const noexcept { return nullptr; }

void Sortierung::Schluessel(std::string_view text, std::string& schluessel) { Grossbuchstaben(text, schluessel); }

int Sortierung::Vergleiche(std::string_view a, std::string_view b)
{
    std::string x, y;
    Grossbuchstaben(a, x);
    Grossbuchstaben(b, y);
    return x.compare(y);
}

bool Sortierung::OrdnetListen() const noexcept { return true; }

void Sortierung::OrdneListe(std::span<const std::string_view> texte, std::vector<std::uint32_t>& erste)
{
    std::vector<std::uint32_t> grenzen(texte.size() + 1);
    std::size_t laenge = 0;
    for (std::size_t i = 0; i < texte.size(); ++i) {
        grenzen[i] = static_cast<std::uint32_t>(laenge);
        laenge += texte[i].size();
    }
    grenzen[texte.size()] = static_cast<std::uint32_t>(laenge);
    std::u16string zeichen(laenge, u'\0');
    std::size_t k = 0;
    for (std::string_view t : texte)
        for (char c : t)
            zeichen[k++] = Cp1252NachUnicode(static_cast<unsigned char>(c));
    erste.resize(texte.size());
    const int m = web_ordne(zeichen.data(), grenzen.data(), static_cast<int>(texte.size()), erste.data());
    if (m >= 0) {
        erste.resize(static_cast<std::size_t>(m));
        return;
    }
    OrdneNachSchluesseln(*this, texte, erste); // no collator: the byte order of Schluessel
}

} // namespace mirelund::plattform
