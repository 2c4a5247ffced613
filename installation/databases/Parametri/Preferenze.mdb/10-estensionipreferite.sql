-- Preferred menu entries: the columns of the menu database's estensioni, read
-- by the launcher for a menu code whose preferred-list flag is 1.
CREATE TABLE EstensioniPreferite (
  id counter primary key,
  codice text(50),
  esecuzione long,
  programma text(255),
  codicestampe text(50),
  codiceesportazioni text(50),
  Parametri text(255)
);
CREATE UNIQUE INDEX EstensioniPreferite_codice ON EstensioniPreferite (codice);
