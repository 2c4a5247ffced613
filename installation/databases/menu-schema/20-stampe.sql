-- Print definitions: a report file and its template database, both relative
-- to the program folder; codiceStampa is the group that offers the print.
CREATE TABLE stampe (
  id counter primary key,
  codiceStampa text(50),
  Descrizione text(100),
  NomeReport text(255),
  nomeTemporaneo text(255),
  Ordine long
);
CREATE INDEX stampe_codiceStampa ON stampe (codiceStampa);
