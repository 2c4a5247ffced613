-- The register print TorStampaA is delivered: the main window's "&Stampe" runs
-- the plug-in, the component check verifies its library, and the register's
-- print definition names its report and template database.
UPDATE estensioni SET esecuzione=1 WHERE codice='Stampe';
INSERT INTO versionidll (nomedll, classe, Versione) VALUES ('TorStampaA.dll', 'TorStampaA.Configura', '1.000.000');
INSERT INTO stampe (codiceStampa, Descrizione, NomeReport, nomeTemporaneo, Ordine) VALUES ('Registro', 'Registro antiriciclaggio delle vincite', 'Stampe\Registro.rpt', 'Stampe\Registro.mdb', 1);
