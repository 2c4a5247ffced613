-- Marks of the saves: each save on a MariaDB company writes its mark here inside
-- its own transaction, so that a save whose answer a lost connection took is
-- found stored or not, and a second Save of the same entry is not stored twice.
-- Segno: the mark's text (unique). Creato: when the server stored it, by the
-- server's own clock; marks older than a month by that clock are dropped.
CREATE TABLE Salvataggi (
  Segno text(50) not null primary key,
  Creato date
);
CREATE INDEX Salvataggi_Creato ON Salvataggi (Creato);
