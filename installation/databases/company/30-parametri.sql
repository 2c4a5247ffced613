-- The hall's parameters: the modules read the first row. PasswordServer is
-- kept encrypted with the installation's key.
CREATE TABLE Parametri (
  id counter primary key,
  NomeSala text(100),
  CodiceSala text(50),
  CodConcessionario text(50),
  NomeStampa text(100),
  Mittente text(255),
  IndirizzoServer text(255),
  NomeProfilo text(100),
  AuthLogin yes/no,
  UtenteServer text(255),
  PasswordServer text(255),
  iddata datetime,
  idoperatore text(50)
);
