-- Operators of the company: the login's password (a salted hash once the
-- operator has logged in; a plain row is accepted once and re-hashed), the
-- rights and the flags.
CREATE TABLE operatori (
  id counter primary key,
  CodiceUtente text(20),
  Password text(255),
  FlagBackUp yes/no,
  Amministratore yes/no,
  RicerchePers yes/no,
  InterfacciaPers yes/no,
  Inserimento yes/no,
  Modifica yes/no,
  Stampa yes/no,
  Cancellazione yes/no,
  Esportazione yes/no,
  Ricerca yes/no,
  iddata datetime,
  idoperatore text(50),
  InvioSMS yes/no,
  Chat yes/no,
  CodiceDitta text(50),
  Menu text(50),
  AccessoCompleto yes/no,
  linkrapidi yes/no
);
CREATE UNIQUE INDEX operatori_CodiceUtente ON operatori (CodiceUtente);
