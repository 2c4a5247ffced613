-- The rows the report tests print: one winning with every kind of value, a
-- second one with Nulls and a time of day, a customer to join.
CREATE TABLE ClientiTeste (
  id counter primary key,
  CodCliente text(20),
  IdTiket text(50),
  Vincita currency,
  Detrazione currency,
  DataOperazione datetime,
  Inviato yes/no,
  Annotazione memo
);
INSERT INTO ClientiTeste (CodCliente, IdTiket, Vincita, Detrazione, DataOperazione, Inviato, Annotazione)
VALUES ('1-1', '<b>X', 1500, 0.1, #03/15/2024#, True, 'prima & unica');
INSERT INTO ClientiTeste (CodCliente, IdTiket, Vincita, Detrazione, DataOperazione, Inviato, Annotazione)
VALUES ('1-1', 'T-2', 250.5, 0.2, #03/16/2024 14:30:00#, False, Null);

CREATE TABLE Clienti (
  id counter primary key,
  CodCliente text(20),
  Cognome text(50),
  Nome text(50)
);
INSERT INTO Clienti (CodCliente, Cognome, Nome) VALUES ('1-1', 'Rossi', 'Mario');
