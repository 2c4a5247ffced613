-- The winnings register TorVincite is delivered: the main window's
-- "&Inserimento vincita" runs the plug-in, and the component check verifies
-- its library.
UPDATE estensioni SET esecuzione=1 WHERE codice='Vincite';
INSERT INTO versionidll (nomedll, classe, Versione) VALUES ('TorVincite.dll', 'TorVincite.Configura', '1.000.000');
