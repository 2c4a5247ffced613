-- The reference structure's version history; the newest row (highest id) is
-- the version every company is brought to.
INSERT INTO versione (Versione, DataAggiornamento, DescrizioneModifiche)
VALUES ('1.0.0', #01/15/2025#, 'Struttura iniziale della base dati aziendale.');
INSERT INTO versione (Versione, DataAggiornamento, DescrizioneModifiche)
VALUES ('1.0.1', #06/02/2025#, 'Anagrafica clienti (Clienti) e documenti di identità (ClientiDocumenti).');
INSERT INTO versione (Versione, DataAggiornamento, DescrizioneModifiche)
VALUES ('1.0.2', #06/16/2025#, 'Allegati delle vincite (Clientirighe).');
INSERT INTO versione (Versione, DataAggiornamento, DescrizioneModifiche)
VALUES ('1.0.3', #06/23/2025#, 'Collegamenti aziende-concessionari (anagraficaaziendeconcessionari) e piano dei conti (anagraficapianoconti).');
INSERT INTO versione (Versione, DataAggiornamento, DescrizioneModifiche)
VALUES ('1.0.4', #07/07/2025#, 'Indice delle vincite per data e numero (ClientiTeste_DataOperazioneId).');
INSERT INTO versione (Versione, DataAggiornamento, DescrizioneModifiche)
VALUES ('1.0.5', #12/14/2026#, 'Magazzino apparecchi e locali (AnagraficaLocali, AnagraficaMagazzini, AnagraficaOperatori, MagSchede, MagMobili, MagProdottoFinito, MagMovTeste, MagMovRighe, NoteTeste, ...).');
INSERT INTO versione (Versione, DataAggiornamento, DescrizioneModifiche)
VALUES ('1.0.6', #12/14/2026#, 'Codice cliente univoco (Clienti_CodClienteUnivoco).');
INSERT INTO versione (Versione, DataAggiornamento, DescrizioneModifiche)
VALUES ('1.0.7', #12/15/2026#, 'Segni dei salvataggi (Salvataggi).');
INSERT INTO versione (Versione, DataAggiornamento, DescrizioneModifiche)
VALUES ('1.0.8', #12/15/2026#, 'Data dei segni dei salvataggi secondo il server (Salvataggi.Creato).');
