-- The warehouse of gaming machines and the venues they are placed in: boards,
-- cabinets and finished machines, their stock movements and cash collections,
-- and the registries of venues, warehouses and venue operators. The console's
-- maintenance utilities repair these rows.
CREATE TABLE AnagraficaLocali (
  id counter primary key,
  CodLocale text(50),
  insegna text(100),
  Citta text(100),
  esPiva text(20),
  esCodEsercente text(50),
  CodTitolare text(50)
);
CREATE UNIQUE INDEX AnagraficaLocali_CodLocale ON AnagraficaLocali (CodLocale);
CREATE TABLE AnagraficaLocaliCaratteristiche (
  id counter primary key,
  CodLocale text(50)
);
CREATE INDEX AnagraficaLocaliCaratteristiche_CodLocale ON AnagraficaLocaliCaratteristiche (CodLocale);
CREATE TABLE AnagraficaMagazzini (
  id counter primary key,
  CodiceMagazzino text(50)
);
CREATE UNIQUE INDEX AnagraficaMagazzini_CodiceMagazzino ON AnagraficaMagazzini (CodiceMagazzino);
CREATE TABLE AnagraficaAziende (
  id counter primary key,
  CodiceAzienda text(50)
);
CREATE INDEX AnagraficaAziende_CodiceAzienda ON AnagraficaAziende (CodiceAzienda);
-- Venue managers ("Esercente") and owners ("Titolare").
CREATE TABLE AnagraficaOperatori (
  id counter primary key,
  codiceOperatore text(50),
  Mansione text(50),
  Iva text(20)
);
CREATE INDEX AnagraficaOperatori_codiceOperatore ON AnagraficaOperatori (codiceOperatore);
-- A board, a cabinet or a finished machine sits either in a venue (CodLocale)
-- or in a warehouse (CodMagazzino).
CREATE TABLE MagSchede (
  id counter primary key,
  CodLocale text(50),
  CodMagazzino text(50),
  CodiceAAMS text(50),
  codconcessionario text(50)
);
CREATE TABLE MagMobili (
  id counter primary key,
  CodLocale text(50),
  CodMagazzino text(50)
);
CREATE TABLE MagProdottoFinito (
  id counter primary key,
  codArticolo text(50),
  Descrizione text(255),
  CodLocale text(50),
  CodMagazzino text(50)
);
-- The parts of a finished machine: TipoArticolo 1 a board, 2 a cabinet.
CREATE TABLE MagProdottoDistinta (
  id counter primary key,
  idProdottoFinito long,
  TipoArticolo long,
  LinkScheda long,
  LinkMobile long
);
CREATE INDEX MagProdottoDistinta_idProdottoFinito ON MagProdottoDistinta (idProdottoFinito);
-- Stock movements: a header per document, its rows. A rental ("NOLE") row
-- names in idRigaRitiro the row of its return ("RNOLE").
CREATE TABLE MagMovTeste (
  id counter primary key,
  DataMovimento datetime,
  Tipolocale long,
  CodiceLocale text(50),
  CodiceDeposito text(50),
  CodiceCausale text(20),
  CodBollettario text(20),
  TipoDocumento long,
  iddata datetime,
  idoperatore text(50)
);
CREATE INDEX MagMovTeste_CodiceLocale ON MagMovTeste (CodiceLocale);
CREATE TABLE MagMovRighe (
  id counter primary key,
  IdTesta long,
  Riga long,
  codArticolo text(50),
  Descrizione text(255),
  UnitaMisura text(10),
  TipoArticolo long,
  CodProdottoFinito long,
  quantita double,
  valUnitario currency,
  sconto1 double,
  sconto2 double,
  importoRiga currency,
  ImportoSconto currency,
  CodCausale text(20),
  codconcessionario text(50),
  DataMovimento datetime,
  idRigaRitiro long,
  ContatoreIn double,
  ContatoreOut double,
  ValH1 double,
  iddata datetime,
  idoperatore text(50)
);
CREATE INDEX MagMovRighe_IdTesta ON MagMovRighe (IdTesta);
CREATE INDEX MagMovRighe_CodProdottoFinito ON MagMovRighe (CodProdottoFinito);
-- Cash collections: a note per venue and day, a row per machine emptied.
CREATE TABLE NoteTeste (
  id counter primary key,
  DataRegistrazione datetime,
  CodLocale text(50)
);
CREATE TABLE NoteIncassi (
  id counter primary key,
  idTesta long,
  LinkApparecchio long
);
CREATE INDEX NoteIncassi_idTesta ON NoteIncassi (idTesta);
