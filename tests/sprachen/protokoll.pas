{ The calls of tests/sprachen/protokoll.c through the unit mirelund.pas,
  with the same protocol on standard output. }
program protokoll;

{$MODE DELPHI}

uses mirelund;

const
  { the work file's name and the title with a u umlaut, Windows-1252 }
  Arbeit: PAnsiChar = 'arbeit_'#$FC'.txt';
  Titel: PAnsiChar = 'Pr'#$FC'fung Linie 1234';

var
  V, D, H: array[0..15] of AnsiChar;
  E: PMirelundErgebnis;
  Laenge: TMirelundGroesse;
  Text: PAnsiChar;
  Datei: File;
  B: TMirelundBefund;
  I: TMirelundGroesse;

procedure Fehlerort(E: PMirelundErgebnis);
begin
  Writeln(mirelund_code(E), '|', mirelund_meldung(E), '|', mirelund_meldung_utf8(E), '|',
    mirelund_fehlerdatei(E), '|', mirelund_fehlerzeile(E), '|', mirelund_fehlerschluessel(E), '|',
    mirelund_fehlerwert(E));
end;

begin
  Writeln('Version: ', Version);
  Info(V, D, H);
  Writeln('Info: ', PAnsiChar(@V), '|', PAnsiChar(@D), '|', PAnsiChar(@H));

  Writeln('Headerdaten: ', Headerdaten(Arbeit, 'schluessel.txt', 'bericht.txt', Titel));
  Writeln('Headerdaten ohne Arbeitsdatei: ', Headerdaten('fehlt.txt', 'schluessel.txt', 'x.txt', Titel));
  Writeln('Headerdaten ohne Schluesseltabelle: ', Headerdaten(Arbeit, 'fehlt.txt', 'x.txt', Titel));
  Writeln('Headerdaten ohne Ergebnisname: ', Headerdaten(Arbeit, 'schluessel.txt', '', Titel));
  Writeln('Pruefdaten: ', Pruefdaten('fehlerhaft.txt', 'schluessel.txt', 'befunde.txt'));
  Writeln('Pruefdaten ohne Schluesseltabelle: ', Pruefdaten('fehlerhaft.txt', 'fehlt.txt', 'x.txt'));

  Write('erzeugen: ', mirelund_erzeugen(Arbeit, 'schluessel.txt', 'bericht.txt', Titel, MIRELUND_FORM_BERICHT, @E), ' ');
  Text := mirelund_text(E, @Laenge);
  Writeln(Laenge);
  Assign(Datei, 'erzeugt.txt');
  Rewrite(Datei, 1);
  BlockWrite(Datei, Text^, Laenge);
  Close(Datei);
  mirelund_freigeben(E);

  Write('erzeugen JSON: ', mirelund_erzeugen(Arbeit, 'schluessel.txt', 'bericht.txt', Titel, MIRELUND_FORM_JSON, @E), ' ');
  Text := mirelund_text(E, @Laenge);
  if Text <> nil then
    Writeln(Laenge, ' ', Text[0])
  else
    Writeln(Laenge, ' -');
  mirelund_freigeben(E);

  Write('schreiben ohne Arbeitsdatei: ');
  mirelund_schreiben('fehlt.txt', 'schluessel.txt', 'x.txt', Titel, MIRELUND_FORM_BERICHT, @E);
  Fehlerort(E);
  mirelund_freigeben(E);

  Write('erzeugen fehlerhaft: ');
  mirelund_erzeugen('fehlerhaft.txt', 'schluessel.txt', '', Titel, MIRELUND_FORM_BERICHT, @E);
  Fehlerort(E);
  mirelund_freigeben(E);

  Write('pruefen: ', mirelund_pruefen('fehlerhaft.txt', 'schluessel.txt', @E), ' ');
  Writeln(mirelund_befunde(E), ' ', SizeOf(TMirelundBefund));
  I := 0;
  while I < mirelund_befunde(E) do begin
    B.groesse := SizeOf(B);
    if mirelund_befund_lesen(E, I, @B) <> 1 then
      Halt(1);
    Writeln(B.datei, '|', B.zeile, '|', B.schwere, '|', B.text, '|', B.text_utf8, '|', B.schluessel, '|', B.wert);
    Inc(I);
  end;
  mirelund_freigeben(E);
end.
