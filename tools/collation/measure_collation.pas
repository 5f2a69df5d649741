program measure_collation;
{ Measures the order in which the FPC TDbf unit sorts character keys of an .mdx tag under one
  language driver. For every byte b in 1..255 it indexes the two-byte keys b+'A' and b+'Z',
  walks the tag and prints one line per key, in tag order: the byte in hex, a tab, A or Z.
  Two bytes of equal weight would interleave (b1 A, b2 A, b1 Z, b2 Z); gen_collation_tables.py
  rejects that. Usage: measure_collation LDID WORKDIR > walk.tsv   (LDID like 0x58) }
{$mode objfpc}{$H+}
uses SysUtils, Classes, DB, Dbf;

type
  TForceAnsi = class
    { The DOS drivers would make TDbf translate OEM<->ANSI (and open read-only on Linux);
      raw bytes must reach the index unchanged. }
    procedure OnLanguage(Dbf: TDbf; var Action: TDbfLanguageAction);
  end;

procedure TForceAnsi.OnLanguage(Dbf: TDbf; var Action: TDbfLanguageAction);
begin
  Action := laForceANSI;
end;

var
  Table: TDbf;
  Handler: TForceAnsi;
  Ldid, B, Count: Integer;
  WorkDir: string;
  Key: RawByteString;
begin
  if ParamCount <> 2 then
  begin
    WriteLn(StdErr, 'usage: measure_collation LDID WORKDIR');
    Halt(2);
  end;
  Ldid := StrToInt(StringReplace(ParamStr(1), '0x', '$', [rfIgnoreCase]));
  WorkDir := IncludeTrailingPathDelimiter(ParamStr(2));
  ForceDirectories(WorkDir);
  DeleteFile(WorkDir + 'measure.dbf');
  DeleteFile(WorkDir + 'measure.mdx');

  Handler := TForceAnsi.Create;
  Table := TDbf.Create(nil);
  try
    Table.OnLanguageWarning := @Handler.OnLanguage;
    Table.FilePath := WorkDir;
    Table.TableName := 'measure.dbf';
    Table.TableLevel := 4;
    Table.LanguageID := Ldid;
    Table.FieldDefs.Add('K', ftString, 2);
    Table.CreateTable;

    Table.Exclusive := True;
    Table.Open;
    Table.AddIndex('K', 'K', []);
    Table.Close;
    Table.Exclusive := False;

    Table.Open;
    if Table.LanguageID <> Ldid then
    begin
      WriteLn(StdErr, 'TDbf changed the language driver to $', IntToHex(Table.LanguageID, 2));
      Halt(1);
    end;
    for B := 1 to 255 do
    begin
      Key := Chr(B) + 'A';
      Table.Append;
      Table.FieldByName('K').AsString := Key;
      Table.Post;
      Key := Chr(B) + 'Z';
      Table.Append;
      Table.FieldByName('K').AsString := Key;
      Table.Post;
    end;

    Table.IndexName := 'K';
    Table.First;
    Count := 0;
    while not Table.EOF do
    begin
      Key := Table.FieldByName('K').AsString;
      if Length(Key) <> 2 then
      begin
        WriteLn(StdErr, 'unexpected key length at record ', Table.PhysicalRecNo);
        Halt(1);
      end;
      WriteLn(IntToHex(Ord(Key[1]), 2), #9, Key[2]);
      Inc(Count);
      if Count > 510 then
      begin
        WriteLn(StdErr, 'tag walk does not end');
        Halt(1);
      end;
      Table.Next;
    end;
    Table.Close;
  finally
    Table.Free;
    Handler.Free;
  end;
end.
