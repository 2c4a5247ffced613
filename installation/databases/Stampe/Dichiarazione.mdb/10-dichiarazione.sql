-- The template database of the winning declaration (TorVincite, "Stampa Scheda
-- Identificazione"): before each print a copy of it gets the customer's row and
-- the winning as the entry form holds it, and the report Stampe\Dichiarazione.rpt
-- reads the copy. The columns are the company's; CodLocale is text here, and
-- ClientiTeste also holds Email and Import.
CREATE TABLE Clienti (
  id counter primary key,
  CodCliente text(20),
  Cognome text(50),
  Nome text(50),
  CodFiscale text(16),
  DataNascita datetime,
  ComuneN text(50),
  ProvinciaN text(30),
  Cittadinanza text(50),
  Indirizzo text(100),
  Civico text(10),
  Cap text(10),
  Comune text(50),
  Provincia text(30),
  Telefono text(30),
  Fax text(30),
  Email text(100),
  Banca text(50),
  Iban text(50),
  TipoDocumento text(50),
  NumeroDocumento text(30),
  DataRilascio datetime,
  DataScadenza datetime,
  LuogoRilascio text(50),
  AutoritaCompetente text(50),
  Stato text(50),
  iddata datetime,
  idoperatore text(50)
);

CREATE TABLE ClientiTeste (
  id counter primary key,
  CodCliente text(20),
  CodLocale text(10),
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
