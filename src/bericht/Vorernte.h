// The summary's runs of sections gathered while the work file is read in
// areas, each area's in the job that read it (TBereichsarbeit): after the
// reading the summary only joins them.
#pragma once

#include "arbeitsdatei/Bereiche.h"
#include "arbeitsdatei/Strecken.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace mirelund {

// Gathers each area's final sections (all but its last) as a run of the
// summary (TErnte), where the summary is to be gathered whole
// (UebersichtInTeilen: not for many sections of few bytes, whose lists
// would take too much room); the summary (SammleUebersicht) takes them, in
// file order, with a run of each area's last section between them.  Where
// an area's run cannot be had (no room), nothing of it is used.
class TVorernte final : public TBereichsarbeit {
public:
    TVorernte();
    ~TVorernte() override;
    TVorernte(const TVorernte&) = delete;
    TVorernte& operator=(const TVorernte&) = delete;

    void Beginne(std::size_t hoechstens, std::uint64_t groesse) override;
    void Gelesen(std::size_t bereich, const TStrecken& strecken, std::size_t n, std::uint64_t bytes,
                 std::uint64_t umfang, bool ganz) noexcept override;
    void Verbunden(std::size_t bereich, std::size_t ab, std::size_t anzahl) noexcept override;
    void Fertig() noexcept override;
    void Verwirf() noexcept override { Leeren(); }

    // Whether what was gathered is a run of every one of the sections, as
    // joined, and is to be used (not where the summary of so many sections
    // is gathered part by part).
    bool Bereit(const TStrecken& strecken) const noexcept;

    // Gives up what was gathered (where the summary is gathered otherwise).
    void Leeren() noexcept;

    struct Impl;
    Impl& Inneres() noexcept { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace mirelund
