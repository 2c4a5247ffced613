-- Quick queries of the query links: a base query on the company database
-- ending in a condition, restricted by CampoRicerca (compared as a number when
-- tipocampo is "N") and ordered by ordine; the chosen row's campo value opens
-- the module Modulo, which locates it by Parametri.
CREATE TABLE queryrapide (
  id counter primary key,
  nomequery text(50),
  testoquery memo,
  CampoRicerca text(50),
  tipocampo text(10),
  ordine text(255),
  NomeVista text(50),
  campo text(50),
  Modulo text(50),
  Parametri text(50)
);
CREATE UNIQUE INDEX queryrapide_nomequery ON queryrapide (nomequery);
