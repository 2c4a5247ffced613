-- Menu entries: the launcher reads the row of a menu code and acts on
-- esecuzione (1 plug-in, 2 "Funzione non disponibile.", 3 plug-in after a
-- confirmation, 4 object search, 5/6/7/9/20 programs under bin).
CREATE TABLE estensioni (
  id counter primary key,
  codice text(50),
  esecuzione long,
  programma text(255),
  codicestampe text(50),
  codiceesportazioni text(50),
  Parametri text(255)
);
CREATE UNIQUE INDEX estensioni_codice ON estensioni (codice);
