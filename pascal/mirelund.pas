{
  mirelund.pas -- the interface of the mirelund levelling library for
  Pascal hosts (Free Pascal and Delphi), declared as include/mirelund.h
  declares it: the same functions, constants and structure, under the same
  names.  What each function does is documented there and in
  docs/windows.md.

  The library: mirelund.dll on Windows (the 32-bit DLL for a 32-bit host,
  the 64-bit DLL for a 64-bit one), libmirelund.so.1 on Linux.  The
  functions are stdcall on 32-bit Windows and cdecl elsewhere; on 64-bit
  Windows both names stand for the one calling convention of the system.
  The DLL exports the plain names (Headerdaten, not _Headerdaten@16).

  All texts are NUL-terminated single-byte strings in Windows-1252
  (PAnsiChar); a nil pointer counts as the empty text.  A Delphi host whose
  strings are UnicodeString passes PAnsiChar(AnsiString(S)) on a system
  whose ANSI code page is 1252 (German and Western European Windows), or
  converts with a TEncoding of code page 1252 anywhere else.
}
unit mirelund;

{$IFDEF FPC}
  {$MODE DELPHI}
  {$PACKRECORDS C}
{$ELSE}
  {$ALIGN 8}
{$ENDIF}

{$IFDEF MSWINDOWS}
  {$IFDEF CPU386}
    {$DEFINE MIRELUND_STDCALL}
  {$ENDIF}
  {$IFDEF CPUX86}
    {$DEFINE MIRELUND_STDCALL}
  {$ENDIF}
{$ENDIF}

interface

const
{$IFDEF MSWINDOWS}
  MirelundBibliothek = 'mirelund.dll';
{$ELSE}
  MirelundBibliothek = 'libmirelund.so.1';
{$ENDIF}

  { Version of the library: the text that Version returns. }
  MIRELUND_VERSION = '1.0';
  MIRELUND_VER_MAJOR = 1;
  MIRELUND_VER_MINOR = 0;
  MIRELUND_VER_REVISION = 0;
  MIRELUND_RELEASE_DATE = '21.06.2007';
  MIRELUND_ISSUER = 'Brenholt';

  { Return codes of Headerdaten (and of the other run functions). }
  MIRELUND_OK = 0;                  { the report was written }
  MIRELUND_KEINE_ARBEITSDATEI = 11; { the work file does not exist }
  MIRELUND_KEINE_SCHLUESSEL = 12;   { the key table does not exist }
  MIRELUND_KEIN_ERGEBNISNAME = 19;  { the result file name is empty }
  MIRELUND_FEHLER_OEFFNEN = 21;     { an input file cannot be opened or read }
  MIRELUND_FEHLER_INTEGER = 22;     { a code of the work file is no integer }
  MIRELUND_FEHLER_DATUM = 23;       { a file date can no longer be read }
  MIRELUND_FEHLER_ERSTELLEN = 24;   { the result file cannot be created }
  MIRELUND_FEHLER_SCHREIBEN = 25;   { writing the result file failed }
  MIRELUND_FEHLER_SPEICHER = 26;    { not enough memory }
  MIRELUND_FEHLER_INTERN = 29;      { any other failure }

  { What a run gives (the form argument). }
  MIRELUND_FORM_BERICHT = 1; { the text report, Windows-1252, CR LF }
  MIRELUND_FORM_JSON = 2;    { the header data as a JSON document, UTF-8 }

  { The severity of a finding of the check. }
  MIRELUND_WARNUNG = 1; { the report shows defaults or leaves values out }
  MIRELUND_FEHLER = 2;  { a run fails, or its report is certainly wrong }

  { The findings a check lists one by one at most. }
  MIRELUND_BEFUNDE_GELISTET = 1000;
  { how long a save waits for another process's save of the same result file, in seconds }
  MIRELUND_WARTESEKUNDEN = 5;

type
  { size_t of the library: as wide as a pointer. }
  TMirelundGroesse = NativeUInt;
  PMirelundGroesse = ^TMirelundGroesse;

  { A result object of the run functions (opaque). }
  PMirelundErgebnis = Pointer;
  PPMirelundErgebnis = ^PMirelundErgebnis;

  { One finding of the check (struct mirelund_befund). }
  TMirelundBefund = record
    groesse: TMirelundGroesse; { set by the host: SizeOf(TMirelundBefund) }
    datei: PAnsiChar;          { the file's name as passed }
    zeile: UInt64;             { from 1; 0: about the file as a whole }
    schwere: Int32;            { MIRELUND_WARNUNG or MIRELUND_FEHLER }
    text: PAnsiChar;           { German, Windows-1252 }
    text_utf8: PAnsiChar;      { the same in UTF-8 }
    schluessel: PAnsiChar;     { for a code that is no integer: its key, else '' }
    wert: PAnsiChar;           { and its value as the run reads it, else '' }
  end;
  PMirelundBefund = ^TMirelundBefund;

{ Version, Info, the report and the check, each into a file. }
function Version: PAnsiChar;
  {$IFDEF MIRELUND_STDCALL}stdcall{$ELSE}cdecl{$ENDIF}; external MirelundBibliothek name 'Version';
procedure Info(version, date, issuer: PAnsiChar);
  {$IFDEF MIRELUND_STDCALL}stdcall{$ELSE}cdecl{$ENDIF}; external MirelundBibliothek name 'Info';
function Headerdaten(workFile, keyTable, resultFile, title: PAnsiChar): Int32;
  {$IFDEF MIRELUND_STDCALL}stdcall{$ELSE}cdecl{$ENDIF}; external MirelundBibliothek name 'Headerdaten';
function Pruefdaten(workFile, keyTable, resultFile: PAnsiChar): Int32;
  {$IFDEF MIRELUND_STDCALL}stdcall{$ELSE}cdecl{$ENDIF}; external MirelundBibliothek name 'Pruefdaten';

{ The interface for hosts that integrate the library. }
function mirelund_erzeugen(workFile, keyTable, resultName, title: PAnsiChar; form: Int32;
  ergebnis: PPMirelundErgebnis): Int32;
  {$IFDEF MIRELUND_STDCALL}stdcall{$ELSE}cdecl{$ENDIF}; external MirelundBibliothek name 'mirelund_erzeugen';
function mirelund_schreiben(workFile, keyTable, resultFile, title: PAnsiChar; form: Int32;
  ergebnis: PPMirelundErgebnis): Int32;
  {$IFDEF MIRELUND_STDCALL}stdcall{$ELSE}cdecl{$ENDIF}; external MirelundBibliothek name 'mirelund_schreiben';
function mirelund_pruefen(workFile, keyTable: PAnsiChar; ergebnis: PPMirelundErgebnis): Int32;
  {$IFDEF MIRELUND_STDCALL}stdcall{$ELSE}cdecl{$ENDIF}; external MirelundBibliothek name 'mirelund_pruefen';
procedure mirelund_freigeben(ergebnis: PMirelundErgebnis);
  {$IFDEF MIRELUND_STDCALL}stdcall{$ELSE}cdecl{$ENDIF}; external MirelundBibliothek name 'mirelund_freigeben';
function mirelund_code(ergebnis: PMirelundErgebnis): Int32;
  {$IFDEF MIRELUND_STDCALL}stdcall{$ELSE}cdecl{$ENDIF}; external MirelundBibliothek name 'mirelund_code';
function mirelund_text(ergebnis: PMirelundErgebnis; laenge: PMirelundGroesse): PAnsiChar;
  {$IFDEF MIRELUND_STDCALL}stdcall{$ELSE}cdecl{$ENDIF}; external MirelundBibliothek name 'mirelund_text';
function mirelund_meldung(ergebnis: PMirelundErgebnis): PAnsiChar;
  {$IFDEF MIRELUND_STDCALL}stdcall{$ELSE}cdecl{$ENDIF}; external MirelundBibliothek name 'mirelund_meldung';
function mirelund_meldung_utf8(ergebnis: PMirelundErgebnis): PAnsiChar;
  {$IFDEF MIRELUND_STDCALL}stdcall{$ELSE}cdecl{$ENDIF}; external MirelundBibliothek name 'mirelund_meldung_utf8';
function mirelund_fehlerdatei(ergebnis: PMirelundErgebnis): PAnsiChar;
  {$IFDEF MIRELUND_STDCALL}stdcall{$ELSE}cdecl{$ENDIF}; external MirelundBibliothek name 'mirelund_fehlerdatei';
function mirelund_fehlerzeile(ergebnis: PMirelundErgebnis): UInt64;
  {$IFDEF MIRELUND_STDCALL}stdcall{$ELSE}cdecl{$ENDIF}; external MirelundBibliothek name 'mirelund_fehlerzeile';
function mirelund_fehlerschluessel(ergebnis: PMirelundErgebnis): PAnsiChar;
  {$IFDEF MIRELUND_STDCALL}stdcall{$ELSE}cdecl{$ENDIF}; external MirelundBibliothek name 'mirelund_fehlerschluessel';
function mirelund_fehlerwert(ergebnis: PMirelundErgebnis): PAnsiChar;
  {$IFDEF MIRELUND_STDCALL}stdcall{$ELSE}cdecl{$ENDIF}; external MirelundBibliothek name 'mirelund_fehlerwert';
function mirelund_befunde(ergebnis: PMirelundErgebnis): TMirelundGroesse;
  {$IFDEF MIRELUND_STDCALL}stdcall{$ELSE}cdecl{$ENDIF}; external MirelundBibliothek name 'mirelund_befunde';
function mirelund_befund_lesen(ergebnis: PMirelundErgebnis; index: TMirelundGroesse;
  befund: PMirelundBefund): Int32;
  {$IFDEF MIRELUND_STDCALL}stdcall{$ELSE}cdecl{$ENDIF}; external MirelundBibliothek name 'mirelund_befund_lesen';

implementation

end.
