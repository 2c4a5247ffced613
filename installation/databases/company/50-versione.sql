-- Version history of the structure: the row with the highest id is the
-- current version.
CREATE TABLE versione (
  id counter primary key,
  Versione text(50),
  DataAggiornamento datetime,
  DescrizioneModifiche memo
);
