-- Links between companies and concessionaires. Deleting a concessionaire
-- deletes its links first, in the same transaction.
CREATE TABLE anagraficaaziendeconcessionari (
  id counter primary key,
  codiceconcessionario text(50),
  codiceazienda text(50)
);
CREATE INDEX anagraficaaziendeconcessionari_codice ON anagraficaaziendeconcessionari (codiceconcessionario);
