-- Companies of the installation. The connection string of a company is
-- connessione, then (AddPath True) the program folder and "database\",
-- then Database, then connessione2. Master, Simulazione and Demo all True
-- mark a simulated company made from a backup file at login.
CREATE TABLE aziende (
  id counter primary key,
  CodiceAzienda text(50),
  NomeEsteso text(255),
  connessione text(255),
  Database text(255),
  connessione2 text(255),
  AddPath yes/no,
  Master yes/no,
  Simulazione yes/no,
  Demo yes/no,
  CodiceMaster yes/no
);
CREATE UNIQUE INDEX aziende_CodiceAzienda ON aziende (CodiceAzienda);

INSERT INTO aziende (CodiceAzienda, NomeEsteso, connessione, Database, connessione2, AddPath, Master, Simulazione, Demo, CodiceMaster)
VALUES ('DEMO', 'Sala Giochi Demo', 'Driver={Microsoft Access Driver (*.mdb)};Dbq=', 'Demo.mdb', ';Uid=Admin;Pwd=;', True, False, False, False, False);
