// Where a rendering's bytes go, in order.  The renderers append bytes and
// say where they may be handed on; the side that keeps them (a file, memory)
// alone decides how they are cut into batches (Schub) and how many it holds.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace mirelund {

class TAusgabe {
public:
    virtual ~TAusgabe() = default;
    TAusgabe(const TAusgabe&) = delete;
    TAusgabe& operator=(const TAusgabe&) = delete;

    // The bytes not yet handed on: a renderer appends to them.
    std::string& Bytes() noexcept { return bytes_; }

    // A point between two entries (or pieces of a long text) at which the
    // bytes so far may be handed on.
    void Weiter()
    {
        if (bytes_.size() >= schub_)
            Abgeben();
    }

    // Bytes made on their own (a part or a piece rendered at the same
    // time), after those so far: appended, or where they make a batch of
    // their own handed on as they are, without a copy.  They are given up.
    void Nimm(std::string&& text)
    {
        if (text.size() < schub_) {
            bytes_ += text;
            std::string().swap(text);
            Weiter();
        } else {
            Abgeben();
            Lang(std::move(text));
        }
    }

    // The size of a batch, from which on the bytes are handed on.
    std::size_t Schub() const noexcept { return schub_; }

protected:
    // schub: the size of a batch, from which on the bytes are handed on at
    // Weiter.
    explicit TAusgabe(std::size_t schub) noexcept : schub_(schub) {}

    // Hands Bytes() on (and leaves them empty); called from schub bytes on,
    // and before a long text.
    virtual void Abgeben() = 0;
    // Hands a long text on, after the bytes handed on before.
    virtual void Lang(std::string&& text) = 0;

    std::string bytes_;

private:
    const std::size_t schub_;
};

// All bytes in memory, in one text.
class TSpeicherausgabe final : public TAusgabe {
public:
    TSpeicherausgabe() noexcept : TAusgabe(std::numeric_limits<std::size_t>::max()) {}
    std::string& Text() noexcept { return bytes_; }

private:
    void Abgeben() override {}
    void Lang(std::string&& text) override { bytes_ += text; }
};

// Bytes made on their own (a part, a piece made at the same time) that are
// later handed on to another output as that one's batches: kept in batches
// of its size, so that a long part never stands in one text that grows by
// doubling (which takes up to twice its room while it is copied).
class TStueckausgabe final : public TAusgabe {
public:
    explicit TStueckausgabe(const TAusgabe& ziel) noexcept : TAusgabe(ziel.Schub()) {}

    // Hands every byte on to ziel, in order, and is left empty.
    void GibAn(TAusgabe& ziel)
    {
        Abgeben();
        for (auto& s : schuebe_)
            ziel.Nimm(std::move(s));
        schuebe_.clear();
    }

private:
    void Abgeben() override
    {
        if (!bytes_.empty())
            schuebe_.push_back(std::move(bytes_));
        bytes_ = std::string();
    }
    void Lang(std::string&& text) override { schuebe_.push_back(std::move(text)); }

    std::vector<std::string> schuebe_;
};

} // namespace mirelund
