// Lesedatei for a platform that has no reading in pieces of its own: the file
// is read as a whole by LeseDatei and handed out in pieces.  Linux has its own
// in Plattform_linux.cpp.
#include "plattform/Plattform.h"

#ifdef _WIN32

#include <cstring>

namespace mirelund::plattform {

struct Lesedatei::Impl {
    std::string Inhalt;
    std::size_t Position = 0;
};

Lesedatei::Lesedatei(const std::string& name) : impl_(std::make_unique<Impl>())
{
    LeseDatei(name, impl_->Inhalt);
}

Lesedatei::~Lesedatei() = default;

std::size_t Lesedatei::Lies(char* ziel, std::size_t anzahl)
{
    std::size_t rest = impl_->Inhalt.size() - impl_->Position;
    std::size_t n = anzahl < rest ? anzahl : rest;
    if (n > 0)
        std::memcpy(ziel, impl_->Inhalt.data() + impl_->Position, n);
    impl_->Position += n;
    return n;
}

std::uint64_t Lesedatei::Groesse() const noexcept { return impl_->Inhalt.size(); }

std::size_t Lesedatei::LiesAb(std::uint64_t position, char* ziel, std::size_t anzahl)
{
    if (position >= impl_->Inhalt.size())
        return 0;
    std::size_t rest = impl_->Inhalt.size() - static_cast<std::size_t>(position);
    std::size_t n = anzahl < rest ? anzahl : rest;
    std::memcpy(ziel, impl_->Inhalt.data() + position, n);
    return n;
}

} // namespace mirelund::plattform

#endif
