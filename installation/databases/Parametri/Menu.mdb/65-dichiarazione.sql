-- The winning declaration the customer signs, printed from the winning entry
-- form of TorVincite (print group "Vincite"): its report and template database.
INSERT INTO stampe (codiceStampa, Descrizione, NomeReport, nomeTemporaneo, Ordine) VALUES ('Vincite', 'Scheda identificazione cliente', 'Stampe\Dichiarazione.rpt', 'Stampe\Dichiarazione.mdb', 1);
