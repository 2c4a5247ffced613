-- One row for every menu code the main window and the console use. A row of
-- esecuzione 2 answers "Funzione non disponibile."; programma already names
-- the component, so a module that is delivered only switches esecuzione
-- (a file of its own: UPDATE estensioni SET esecuzione=1 WHERE codice='...').
INSERT INTO estensioni (codice, esecuzione, programma, codicestampe, codiceesportazioni, Parametri) VALUES ('Anagrafica', 2, 'TorClienti.Configura', 'Anagrafica', 'Anagrafica', Null);
INSERT INTO estensioni (codice, esecuzione, programma, codicestampe, codiceesportazioni, Parametri) VALUES ('Vincite', 2, 'TorVincite.Configura', 'Vincite', 'Vincite', Null);
INSERT INTO estensioni (codice, esecuzione, programma, codicestampe, codiceesportazioni, Parametri) VALUES ('Stampe', 2, 'TorStampaA.Configura', 'Stampe', 'Stampe', Null);
INSERT INTO estensioni (codice, esecuzione, programma, codicestampe, codiceesportazioni, Parametri) VALUES ('email', 2, 'TorEmail.Configura', 'email', 'email', Null);
INSERT INTO estensioni (codice, esecuzione, programma, codicestampe, codiceesportazioni, Parametri) VALUES ('Concessionari', 2, 'TorConcessionari.Configura', 'Concessionari', 'Concessionari', Null);
INSERT INTO estensioni (codice, esecuzione, programma, codicestampe, codiceesportazioni, Parametri) VALUES ('Operatori', 2, 'TorOperatori.Configura', 'Operatori', 'Operatori', Null);
INSERT INTO estensioni (codice, esecuzione, programma, codicestampe, codiceesportazioni, Parametri) VALUES ('Parametri', 2, 'TorParametri.Configura', 'Parametri', 'Parametri', Null);
-- The updater: a program of bin started with the program folder, a comma and
-- Parametri (esecuzione 6 also closes the main program).
INSERT INTO estensioni (codice, esecuzione, programma, codicestampe, codiceesportazioni, Parametri) VALUES ('Tidewell', 2, 'Tidewell.exe', Null, Null, Null);
-- Remote assistance, and the console's backup settings and manual backup:
-- programs outside the suite.
INSERT INTO estensioni (codice, esecuzione, programma, codicestampe, codiceesportazioni, Parametri) VALUES ('Assistenza', 2, Null, Null, Null, Null);
INSERT INTO estensioni (codice, esecuzione, programma, codicestampe, codiceesportazioni, Parametri) VALUES ('BackupConfig', 2, Null, Null, Null, Null);
INSERT INTO estensioni (codice, esecuzione, programma, codicestampe, codiceesportazioni, Parametri) VALUES ('Backup', 2, Null, Null, Null, Null);
