-- Concessionaires of the company; Parametri.CodConcessionario names one.
-- Rows with sistema True come with the reference data and are never deleted.
CREATE TABLE AnagraficaConcessionari (
  id counter primary key,
  CodiceConcessionario text(50),
  Descrizione text(100),
  Telefono text(50),
  Fax text(50),
  Mail text(100),
  Indirizzo text(100),
  Cap text(10),
  Localita text(100),
  Provincia text(50),
  Ncivico text(20),
  CodFiscale text(20),
  Piva text(20),
  CIG text(20),
  sistema yes/no,
  iddata datetime,
  idoperatore text(50)
);
CREATE INDEX AnagraficaConcessionari_Codice ON AnagraficaConcessionari (CodiceConcessionario);
