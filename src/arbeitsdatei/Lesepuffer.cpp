#include "arbeitsdatei/Lesepuffer.h"

#include <cstdint>
#include <cstring>

namespace mirelund {

char* TLesepuffer::Platz(std::size_t n)
{
    std::size_t versatz = (kAusrichtung - belegt_ % kAusrichtung) % kAusrichtung;
    const bool ausgerichtet = reinterpret_cast<std::uintptr_t>(daten_ + belegt_) % kAusrichtung == 0;
    if (!ausgerichtet || static_cast<std::size_t>(daten_ - basis_) + belegt_ + n > kapazitaet_) {
        if (versatz + belegt_ + n > kapazitaet_) {
            // a line longer than the buffer: the store grows (its pages
            // moved, where the system can, so that a long line is not held
            // twice while it is copied)
            const auto vorne = static_cast<std::size_t>(daten_ - speicher_->Daten());
            Wachse(2 * (belegt_ + n));
            std::memmove(basis_ + versatz, speicher_->Daten() + vorne, belegt_);
        } else {
            std::memmove(basis_ + versatz, daten_, belegt_);
        }
        daten_ = basis_ + versatz;
    }
    return daten_ + belegt_;
}

void TLesepuffer::Wachse(std::size_t kapazitaet)
{
    speicher_->Wachse(kapazitaet + 2 * kAusrichtung + kNachlauf);
    Richte(kapazitaet);
}

void TLesepuffer::Neu(std::size_t kapazitaet)
{
    speicher_ = std::make_unique<plattform::Grossspeicher>(kapazitaet + 2 * kAusrichtung + kNachlauf);
    Richte(kapazitaet);
}

void TLesepuffer::Richte(std::size_t kapazitaet) noexcept
{
    auto adresse = reinterpret_cast<std::uintptr_t>(speicher_->Daten());
    basis_ = speicher_->Daten() + (kAusrichtung - adresse % kAusrichtung) % kAusrichtung;
    daten_ = basis_;
    kapazitaet_ = kapazitaet;
}

} // namespace mirelund
