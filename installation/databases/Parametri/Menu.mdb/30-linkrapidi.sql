-- Quick links of the record forms' side bar, grouped by the module's
-- CodiceEsportazione (modulo). Tipo 1 or 2: a query link (queryrapide row
-- nomequery); any other value: a module link.
CREATE TABLE linkrapidi (
  id counter primary key,
  modulo text(50),
  ordine long,
  Tipo long,
  Descrizione text(100),
  Descrizioneestesa text(255),
  icona text(50),
  visibilita text(10),
  dll text(255),
  nomequery text(50),
  codicestampe text(50),
  CodiceEsportazione text(50),
  Parametri text(255),
  campo text(50),
  CampoRicerca text(50),
  Modale long
);
CREATE INDEX linkrapidi_modulo ON linkrapidi (modulo, ordine);
