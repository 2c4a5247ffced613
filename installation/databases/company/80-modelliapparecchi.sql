-- Models of gaming machines. Reference data: the structure upgrader empties
-- this table in every company and copies the reference structure's rows.
CREATE TABLE ModelliApparecchi (
  id counter primary key,
  CodiceModello text(30),
  Descrizione text(100),
  Produttore text(100)
);
CREATE INDEX ModelliApparecchi_CodiceModello ON ModelliApparecchi (CodiceModello);
