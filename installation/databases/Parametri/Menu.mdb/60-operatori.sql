-- TorOperatori (the operator registry): its menu row goes live and the component check looks for it.
UPDATE estensioni SET esecuzione=1 WHERE codice='Operatori';
INSERT INTO versionidll (nomedll, classe, Versione) VALUES ('TorOperatori.dll', 'TorOperatori.Configura', '1.000.000');
