-- Workstation sessions: one row per session, inserted by the host object.
-- oraInizio holds the company code, oraFine the kind of session ("PC").
CREATE TABLE Connessioni (
  id counter primary key,
  NomePc text(100),
  NomeUtente text(50),
  IndirizzoIp text(50),
  MacAddress text(50),
  dataInizio datetime,
  oraInizio text(50),
  oraFine text(50),
  datafine datetime,
  attiva yes/no
);
CREATE INDEX Connessioni_attiva ON Connessioni (attiva);
