-- The login list: the operator codes offered by the login windows. Password
-- and rights are in each company's own operatori table.
CREATE TABLE operatori (
  id counter primary key,
  CodiceUtente text(20),
  CodiceAziendaPredefinita text(50)
);
CREATE UNIQUE INDEX operatori_CodiceUtente ON operatori (CodiceUtente);

INSERT INTO operatori (CodiceUtente, CodiceAziendaPredefinita) VALUES ('ADMIN', 'DEMO');
