-- Access log: one row per login attempt and per program close. txtPassword
-- is never written: the typed password is not logged.
CREATE TABLE LogAccesso (
  id counter primary key,
  utentelogin text(50),
  txtPassword text(50),
  azione text(50),
  data datetime,
  NomePc text(100)
);
