-- Customers who collect winnings (the customer registry, TorClienti): personal
-- data, residence, identity document and bank data. CodCliente ("1-" and a
-- number) is the key the documents and the winnings refer to.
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
-- One customer a code: the save takes its code where the index decides between
-- two workstations. A new name, so the upgrader adds it to existing companies.
CREATE UNIQUE INDEX Clienti_CodClienteUnivoco ON Clienti (CodCliente);
CREATE INDEX Clienti_Cognome ON Clienti (Cognome);

-- Identity documents of a customer: the file lies at the program folder
-- followed by percorso ("Documenti\<code>\<name>").
CREATE TABLE ClientiDocumenti (
  id counter primary key,
  CodCliente text(20),
  tipodocumento text(20),
  Data datetime,
  NumProtocollo text(50),
  Descrizione text(255),
  percorso text(255),
  iddata datetime,
  idoperatore text(50)
);
CREATE INDEX ClientiDocumenti_CodCliente ON ClientiDocumenti (CodCliente);
