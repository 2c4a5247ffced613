-- Saved views of the search window: a view belongs to a module (the view
-- name the callers pass as Modulo) and, when CodiceUtente is set, to one
-- operator; Definizione holds the search window's own layout of the view.
CREATE TABLE viste (
  id counter primary key,
  Modulo text(50),
  Descrizione text(100),
  CodiceUtente text(20),
  Definizione memo
);
CREATE INDEX viste_Modulo ON viste (Modulo);
