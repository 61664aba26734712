#include "arbeitsdatei/Strecken.h"

#include "basis/Text.h"

#include <cstdint>
#include <cstring>

namespace mirelund {

namespace {

// a to z become A to Z while copying.
void KopiereGross(char* ziel, const char* text, std::size_t laenge) noexcept
{
    for (std::size_t i = 0; i < laenge; ++i) {
        unsigned c = static_cast<unsigned char>(text[i]);
        ziel[i] = static_cast<char>(c - 'a' < 26u ? c - 32 : c);
    }
}

constexpr std::size_t kErsterTextblock = 64 * 1024;

} // namespace

void TStrecken::Leeren()
{
    strecken_.clear();
    bloecke_.clear();
    imBlock_ = 0;
    blockgroesse_ = 0;
    texte_.clear();
    langeTexte_.clear();
    frei_ = nullptr;
    rest_ = 0;
}

void TStrecken::Uebernimm(TStrecken& andere)
{
    // room first, so that nothing is taken over by halves
    strecken_.reserve(strecken_.size() + andere.strecken_.size());
    bloecke_.reserve(bloecke_.size() + andere.bloecke_.size());
    texte_.reserve(texte_.size() + andere.texte_.size());
    langeTexte_.reserve(langeTexte_.size() + andere.langeTexte_.size());

    strecken_.insert(strecken_.end(), andere.strecken_.begin(), andere.strecken_.end());
    if (!andere.bloecke_.empty()) {
        for (auto& b : andere.bloecke_)
            bloecke_.push_back(std::move(b));
        imBlock_ = andere.imBlock_; // new sections go on in the other's last block
        blockgroesse_ = andere.blockgroesse_;
    }
    if (!andere.texte_.empty()) {
        for (auto& t : andere.texte_)
            texte_.push_back(std::move(t));
        frei_ = andere.frei_;
        rest_ = andere.rest_;
    }
    for (auto& t : andere.langeTexte_)
        langeTexte_.push_back(std::move(t));
    andere.strecken_.clear();
    andere.bloecke_.clear();
    andere.imBlock_ = 0;
    andere.blockgroesse_ = 0;
    andere.texte_.clear();
    andere.langeTexte_.clear();
    andere.frei_ = nullptr;
    andere.rest_ = 0;
}

std::string_view TStrecken::BewahreGross(const char* text, std::size_t laenge)
{
    if (laenge == 0)
        return std::string_view("", 0); // the empty text needs no store
    constexpr std::size_t block = kGrossblock;
    if (laenge > block / 32) {
        // a long text gets a block of its own; the current one stays in use
        langeTexte_.push_back(std::unique_ptr<char[]>(new char[laenge]));
        KopiereGross(langeTexte_.back().get(), text, laenge);
        return std::string_view(langeTexte_.back().get(), laenge);
    }
    if (laenge > rest_) {
        // a small first block, so that a small file costs little
        const std::size_t groesse = texte_.empty() && laenge <= kErsterTextblock ? kErsterTextblock : block;
        texte_.emplace_back(groesse);
        frei_ = texte_.back().Daten();
        rest_ = groesse;
    }
    char* ziel = frei_;
    KopiereGross(ziel, text, laenge);
    frei_ += laenge;
    rest_ -= laenge;
    return std::string_view(ziel, laenge);
}

} // namespace mirelund
