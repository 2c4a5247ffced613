-- The customer registry TorClienti: its menu row runs the plug-in, and the
-- component check verifies its library.
UPDATE estensioni SET esecuzione=1 WHERE codice='Anagrafica';
INSERT INTO versionidll (nomedll, classe, Versione) VALUES ('TorClienti.dll', 'TorClienti.Configura', '1.000.000');
