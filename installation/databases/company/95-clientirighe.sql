-- Attachments of a winning: one row per document filed with a ClientiTeste row
-- (the signed form, the ticket scan, ...). The file lies at the program folder
-- followed by percorso ("Documenti\<code>\<name>"); Data is the payout date.
CREATE TABLE Clientirighe (
  id counter primary key,
  idTesta long,
  Data datetime,
  percorso text(255),
  tipodocumento text(50),
  CodCliente text(20),
  iddata datetime,
  idoperatore text(50)
);
CREATE INDEX Clientirighe_idTesta ON Clientirighe (idTesta);
