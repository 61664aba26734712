// Windows: the report's comparison by the system's sort keys of the user's
// locale, case ignored.
#include "plattform/Sortierung.h"

#include <windows.h>

namespace mirelund::plattform {

struct Sortierung::Impl {
    std::string Text; // the text with its NUL, as the system wants it
};

Sortierung::Sortierung() : impl_(std::make_unique<Impl>()) {}

Sortierung::~Sortierung() = default;

const unsigned char* Sortierung::Raenge() const
{
    return nullptr; // every text takes the system's key
}

const unsigned char* Sortierung::GefundeneRaenge() const noexcept { return nullptr; }

void Sortierung::Schluessel(std::string_view text, std::string& schluessel)
{
    // The sort key of the comparison CompareStringA(LOCALE_USER_DEFAULT,
    // NORM_IGNORECASE): comparing two keys byte by byte orders and merges the
    // texts as that comparison does.  Lines hold no NUL, so the text ends at
    // its own.
    impl_->Text.assign(text);
    const DWORD art = LCMAP_SORTKEY | NORM_IGNORECASE;
    if (schluessel.size() < 64 + 4 * text.size())
        schluessel.resize(64 + 4 * text.size());
    for (int versuch = 0; versuch < 2; ++versuch) {
        int n = ::LCMapStringA(LOCALE_USER_DEFAULT, art, impl_->Text.c_str(), -1, schluessel.data(),
                               static_cast<int>(schluessel.size()));
        if (n > 0) {
            schluessel.resize(static_cast<std::size_t>(n) - 1); // without the final NUL
            return;
        }
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            break;
        n = ::LCMapStringA(LOCALE_USER_DEFAULT, art, impl_->Text.c_str(), -1, nullptr, 0);
        if (n <= 0)
            break;
        schluessel.resize(static_cast<std::size_t>(n));
    }
    // no key from the system: case-insensitive byte order
    schluessel.assign(text);
    for (auto& c : schluessel)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
}

int Sortierung::Vergleiche(std::string_view a, std::string_view b)
{
    // The comparison whose keys Schluessel gives (lines hold no NUL).
    const int r = ::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()),
                                   b.data(), static_cast<int>(b.size()));
    if (r != 0)
        return r - CSTR_EQUAL;
    // no answer from the system: the keys themselves
    std::string x, y;
    Schluessel(a, x);
    Schluessel(b, y);
    return x.compare(y);
}

bool Sortierung::OrdnetListen() const noexcept { return false; }

void Sortierung::OrdneListe(std::span<const std::string_view> texte, std::vector<std::uint32_t>& erste)
{
    OrdneNachSchluesseln(*this, texte, erste);
}

} // namespace mirelund::plattform
