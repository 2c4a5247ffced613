-- The reference-data directory: the tables the structure upgrader copies into
-- every company database, the key column a row is found by, the key's type
-- (T text, N number) and what happens to a row the company already has
-- (S overwrite it, A fill its empty columns, anything else: leave it).
CREATE TABLE DatiSistema (
  id counter primary key,
  nometabella text(50),
  nomechiave text(50),
  tipo text(1),
  aggiorna text(1)
);

INSERT INTO DatiSistema (nometabella, nomechiave, tipo, aggiorna) VALUES ('ModelliApparecchi', 'CodiceModello', 'T', 'S');
