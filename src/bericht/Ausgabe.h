// Where a rendering's bytes go, in order.  The renderers append bytes and
// say where they may be handed on; the side that keeps them (a file, memory)
// alone decides how they are cut into batches (Schub) and how many it holds.
#pragma once

#include <cstddef>
#include <limits>
#include <string>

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

} // namespace mirelund
