-- Winnings: one row per winning paid out. Amounts are exact (currency).
CREATE TABLE ClientiTeste (
  id counter primary key,
  CodCliente text(20),
  CodLocale long,
  DataOperazione datetime,
  DataTiket datetime,
  IdTiket text(50),
  Valore currency,
  Detrazione currency,
  Vincita currency,
  ValoreOperazione text(255),
  TipoPagamento text(50),
  iban text(50),
  Banca text(50),
  Apparecchio text(30),
  NomeGestore text(50),
  NomeSala text(100),
  iddata datetime,
  idoperatore text(50),
  Inviato yes/no,
  Sincronizzato yes/no,
  Email yes/no,
  Import currency,
  Annotazione memo,
  Cumulativo yes/no,
  IdAssegno text(50),
  NumeroVincita text(50)
);
CREATE INDEX ClientiTeste_CodCliente ON ClientiTeste (CodCliente);
CREATE INDEX ClientiTeste_DataOperazione ON ClientiTeste (DataOperazione);
