-- TorConcessionari (the concessionaire registry): its menu row goes live and the component check looks for it.
UPDATE estensioni SET esecuzione=1 WHERE codice='Concessionari';
INSERT INTO versionidll (nomedll, classe, Versione) VALUES ('TorConcessionari.dll', 'TorConcessionari.Configura', '1.000.000');
