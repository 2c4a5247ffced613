-- Marks of the saves: each save on a MariaDB company writes its mark here inside
-- its own transaction, so that a save whose answer a lost connection took is
-- found stored or not, and a second Save of the same entry is not stored twice.
-- Marks older than a month are dropped. Text: the moment (UTC) and a random part.
CREATE TABLE Salvataggi (
  Segno text(50) not null primary key
);
