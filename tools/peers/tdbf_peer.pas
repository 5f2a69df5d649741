{ An independent reader and writer of our table files: Free Pascal's TDbf component, the same
  family as the component that wrote the users' files. Text is printed as UTF-8 (the tables hold
  Windows-1252). Subcommands:
    info DBF           level, language driver, record count, tags, fields
    dump DBF           one line per record: recno, "*" if deleted, every field; memo and binary
                       fields as len=N md5=HEX
    walk DBF TAG       recno and key of every record in tag order (deleted ones included)
    append DBF KEY     appends a record with NOMADRESS = KEY (UTF-8) and a short first memo
    appendmany DBF PREFIX N
                       appends N records "PREFIX 0001"... (each with that first memo) in one
                       open table, retrying a post that finds the table locked by another program
  info, dump and walk open read-only. }
program tdbf_peer;

{$mode objfpc}{$H+}

uses
  SysUtils, Classes, DB, dbf, md5;

const
  AppendedMemo = 'mémo ajouté par TDbf';
  { Windows-1252 bytes 80..9F and their code points }
  Specials: array[$80..$9F] of Word = (
    $20AC, 0, $201A, $0192, $201E, $2026, $2020, $2021, $02C6, $2030, $0160, $2039, $0152, 0,
    $017D, 0, 0, $2018, $2019, $201C, $201D, $2022, $2013, $2014, $02DC, $2122, $0161, $203A,
    $0153, 0, $017E, $0178);

function CodePointToUtf8(cp: Cardinal): RawByteString;
begin
  if cp < $80 then
    Result := Chr(cp)
  else if cp < $800 then
    Result := Chr($C0 or (cp shr 6)) + Chr($80 or (cp and $3F))
  else
    Result := Chr($E0 or (cp shr 12)) + Chr($80 or ((cp shr 6) and $3F)) +
      Chr($80 or (cp and $3F));
end;

function Cp1252ToUtf8(const s: RawByteString): RawByteString;
var
  i: Integer;
  b: Byte;
begin
  Result := '';
  for i := 1 to Length(s) do
  begin
    b := Ord(s[i]);
    if (b >= $80) and (b <= $9F) then
    begin
      if Specials[b] = 0 then
        Result := Result + '?'
      else
        Result := Result + CodePointToUtf8(Specials[b]);
    end
    else
      Result := Result + CodePointToUtf8(b);
  end;
end;

function Utf8ToCp1252(const s: RawByteString): RawByteString;
var
  i, n, k: Integer;
  cp: Cardinal;
  b: Byte;
  found: Boolean;
begin
  Result := '';
  i := 1;
  while i <= Length(s) do
  begin
    b := Ord(s[i]);
    if b < $80 then begin cp := b; n := 0; end
    else if (b and $E0) = $C0 then begin cp := b and $1F; n := 1; end
    else if (b and $F0) = $E0 then begin cp := b and $0F; n := 2; end
    else begin cp := b and $07; n := 3; end;
    Inc(i);
    while (n > 0) and (i <= Length(s)) do
    begin
      cp := (cp shl 6) or (Ord(s[i]) and $3F);
      Inc(i);
      Dec(n);
    end;
    if (cp < $80) or ((cp >= $A0) and (cp <= $FF)) then
      Result := Result + Chr(cp)
    else
    begin
      found := False;
      for k := $80 to $9F do
        if (Specials[k] <> 0) and (Specials[k] = cp) then
        begin
          Result := Result + Chr(k);
          found := True;
          Break;
        end;
      if not found then
        Result := Result + '?';
    end;
  end;
end;

procedure Fail(const msg: string; code: Integer);
begin
  WriteLn(StdErr, 'ERROR: ', msg);
  Halt(code);
end;

function OpenTable(const path: string; readOnly: Boolean): TDbf;
begin
  Result := TDbf.Create(nil);
  Result.FilePath := ExtractFilePath(ExpandFileName(path));
  Result.TableName := ExtractFileName(path);
  Result.ReadOnly := readOnly;
  Result.ShowDeleted := True;
  Result.Open;
end;

function BlobText(f: TField): RawByteString;
var
  ms: TMemoryStream;
  bytes: RawByteString;
begin
  ms := TMemoryStream.Create;
  try
    TBlobField(f).SaveToStream(ms);
    SetLength(bytes, ms.Size);
    if ms.Size > 0 then
      Move(ms.Memory^, bytes[1], ms.Size);
    Result := Format('len=%d md5=%s', [ms.Size, MD5Print(MD5String(bytes))]);
  finally
    ms.Free;
  end;
end;

procedure Info(const path: string);
var
  t: TDbf;
  names: TStringList;
  i: Integer;
begin
  t := OpenTable(path, True);
  WriteLn(Format('TableLevel=%d LanguageID=$%.2x CodePage=%d PhysicalRecordCount=%d',
    [t.TableLevel, t.LanguageID, t.CodePage, t.PhysicalRecordCount]));
  names := TStringList.Create;
  t.GetIndexNames(names);
  for i := 0 to names.Count - 1 do
    WriteLn('tag ', names[i]);
  for i := 0 to t.FieldCount - 1 do
    WriteLn('field ', t.Fields[i].FieldName, ' ', FieldTypeNames[t.Fields[i].DataType], ' ',
      t.Fields[i].Size);
  names.Free;
  t.Close;
  t.Free;
end;

procedure Dump(const path: string);
var
  t: TDbf;
  i: Integer;
  line: RawByteString;
begin
  t := OpenTable(path, True);
  t.First;
  while not t.EOF do
  begin
    line := IntToStr(t.PhysicalRecNo) + #9;
    if t.IsDeleted then line := line + '*' else line := line + ' ';
    for i := 0 to t.FieldCount - 1 do
    begin
      line := line + #9;
      if t.Fields[i].IsBlob then
        line := line + BlobText(t.Fields[i])
      else
        line := line + Cp1252ToUtf8(t.Fields[i].AsString);
    end;
    WriteLn(line);
    t.Next;
  end;
  t.Close;
  t.Free;
end;

procedure Walk(const path, tag: string);
var
  t: TDbf;
  lines, limit: Integer;
begin
  t := OpenTable(path, True);
  t.IndexName := tag;
  limit := t.PhysicalRecordCount;
  lines := 0;
  t.First;
  while not t.EOF do
  begin
    Inc(lines);
    { a mis-sorted index makes TDbf go round in circles }
    if lines > limit then
      Fail(Format('tag walk exceeds the record count (%d)', [limit]), 3);
    WriteLn(t.PhysicalRecNo, #9, Cp1252ToUtf8(TrimRight(t.FieldByName(tag).AsString)));
    Flush(Output);
    t.Next;
  end;
  t.Close;
  t.Free;
end;

procedure AppendRecord(const path, key: string);
var
  t: TDbf;
  i: Integer;
begin
  t := OpenTable(path, False);
  t.IndexName := 'NOMADRESS';
  t.Append;
  t.FieldByName('NOMADRESS').AsString := Utf8ToCp1252(key);
  for i := 0 to t.FieldCount - 1 do
    if t.Fields[i].DataType = ftMemo then
    begin
      t.Fields[i].AsString := Utf8ToCp1252(AppendedMemo);
      Break;
    end;
  t.Post;
  WriteLn('appended recno ', t.PhysicalRecNo);
  t.Close;
  t.Free;
end;

procedure AppendMany(const path, prefix: string; n: Integer);
var
  t: TDbf;
  i, k, tries: Integer;
  done: Boolean;
begin
  t := OpenTable(path, False);
  t.IndexName := 'NOMADRESS';
  for i := 1 to n do
  begin
    done := False;
    tries := 0;
    while not done do
    begin
      try
        t.Append;
        t.FieldByName('NOMADRESS').AsString := Utf8ToCp1252(prefix + ' ' + Format('%.4d', [i]));
        for k := 0 to t.FieldCount - 1 do
          if t.Fields[k].DataType = ftMemo then
          begin
            t.Fields[k].AsString := Utf8ToCp1252(AppendedMemo);
            Break;
          end;
        t.Post;
        done := True;
      except
        on e: Exception do
        begin
          { the other program holds the table: wait and try again }
          if t.State in [dsInsert, dsEdit] then
            t.Cancel;
          Inc(tries);
          if tries > 2000 then
            raise;
          Sleep(5);
        end;
      end;
    end;
  end;
  WriteLn('appended ', n, ' records, last recno ', t.PhysicalRecNo);
  t.Close;
  t.Free;
end;

begin
  try
    if (ParamCount = 4) and (ParamStr(1) = 'appendmany') then
      AppendMany(ParamStr(2), ParamStr(3), StrToInt(ParamStr(4)))
    else if (ParamCount = 2) and (ParamStr(1) = 'info') then
      Info(ParamStr(2))
    else if (ParamCount = 2) and (ParamStr(1) = 'dump') then
      Dump(ParamStr(2))
    else if (ParamCount = 3) and (ParamStr(1) = 'walk') then
      Walk(ParamStr(2), ParamStr(3))
    else if (ParamCount = 3) and (ParamStr(1) = 'append') then
      AppendRecord(ParamStr(2), ParamStr(3))
    else
      Fail('usage: tdbf_peer info|dump DBF | walk DBF TAG | append DBF KEY | appendmany DBF PREFIX N', 2);
  except
    on e: Exception do
      Fail(e.ClassName + ': ' + e.Message, 1);
  end;
end.
