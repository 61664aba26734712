// What a key table's lines say of the file as a whole before they are read
// one by one: whether it is a key table at all, and, where a list end is
// missing, which list runs into the next one.
#pragma once

#include <cstdint>
#include <string_view>

namespace mirelund {

struct TListenbild {
    enum class Art : std::uint8_t {
        Schluesseltabelle,
        Bericht,
        Arbeitsdatei
    } Art = Art::Schluesseltabelle;
    std::uint64_t Zeile = 0; // of a work file: its first line that begins with VERSION
    int Listenenden = 0;
    // A list whose lines run into those of the next one (its end ' -99'
    // missing): its number (0: none found), and the line where the next
    // list's lines begin.
    int Offen = 0;
    std::uint64_t Ab = 0;
    std::uint64_t Betroffen = 0; // the data lines from there on, read into the lists after it
};

// Each list's lines have columns of their own: the code in columns 1-4 (and
// further codes in the columns of the staff types, the instrument type or
// the office), in 3-4, or in column 4 alone with its texts from column 13.
// Where the lines of a list take on the shape of the next list's lines, or
// its codes begin again where the two have the same shape, or a comment
// names the next list by its number ("* 3: Instrumenttypen"), the next
// list begins there.
TListenbild Listenbild(std::string_view inhalt);

} // namespace mirelund
