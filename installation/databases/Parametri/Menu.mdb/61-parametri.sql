-- TorParametri (the parameters registry): its menu row goes live and the component check looks for it.
UPDATE estensioni SET esecuzione=1 WHERE codice='Parametri';
INSERT INTO versionidll (nomedll, classe, Versione) VALUES ('TorParametri.dll', 'TorParametri.Configura', '1.000.000');
