-- The template database of the print tests: some columns of the company's
-- winnings, keyed by id, and a row the template itself carries.
CREATE TABLE ClientiTeste (
  id counter primary key,
  CodCliente text(20),
  IdTiket text(10),
  Vincita currency,
  DataOperazione datetime,
  Inviato yes/no,
  Sincronizzato yes/no,
  Annotazione memo
);
INSERT INTO ClientiTeste (id, CodCliente, IdTiket) VALUES (2, 'MODELLO', 'modello');

CREATE TABLE Parametri (
  id counter primary key,
  Parametri text(255)
);
