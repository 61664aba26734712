// The header data as a JSON document: the same entries as the text report,
// in its order, as values.
#pragma once

#include "bericht/Kopfdaten.h"

#include <functional>
#include <string>
#include <string_view>

namespace mirelund {

// The document, UTF-8 (the texts converted from Windows-1252), one member or
// array entry a line.  Its form is described by docs/headerdaten.schema.json.
// How the document begins: its first member is the version of its form.
inline constexpr std::string_view jsonAnfang = "{\n  \"formatversion\": ";

// Long lists are written in pieces at the same time.
std::string JsonDokument(const TKopfdaten& daten);

// The same, with pieces at the same time or one after the other; the
// outcome is the same.
std::string JsonDokument(const TKopfdaten& daten, bool gleichzeitig);

// The same document passed on in pieces of about a mebibyte (a long text in
// pieces too): abgabe(stueck) takes each, in order, and may empty it.
void SchreibeJson(const TKopfdaten& daten, bool gleichzeitig, const std::function<void(std::string&)>& abgabe);

// Gathers the header data and passes the document on as SchreibeJson does;
// where the overview is gathered part by part (UebersichtInTeilen), each
// part is written and passed on before the next is gathered.  Throws
// EFehler(Integer) when a code is no integer.
void ErzeugeJson(const TDateiblock& block, const TStrecken& strecken, const TSchltab& schltab,
                 const std::function<void(std::string&)>& abgabe);

// The same, part by part or not; the document is the same.
void ErzeugeJson(const TDateiblock& block, const TStrecken& strecken, const TSchltab& schltab,
                 const std::function<void(std::string&)>& abgabe, bool inTeilen);

} // namespace mirelund
