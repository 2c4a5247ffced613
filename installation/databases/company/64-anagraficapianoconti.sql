-- Chart of accounts: a concessionaire has its account and five sub-accounts.
CREATE TABLE anagraficapianoconti (
  id counter primary key,
  CodiceConto text(50),
  Descrizione text(255),
  tipoconto long,
  livelloconto long,
  iddata datetime,
  idoperatore text(50)
);
CREATE INDEX anagraficapianoconti_CodiceConto ON anagraficapianoconti (CodiceConto);
