-- A new installation's company starts at the reference structure's version.
INSERT INTO versione (Versione, DataAggiornamento, DescrizioneModifiche)
VALUES ('1.0.0', #01/15/2025#, 'Struttura iniziale della base dati aziendale.');
INSERT INTO versione (Versione, DataAggiornamento, DescrizioneModifiche)
VALUES ('1.0.1', #06/02/2025#, 'Anagrafica clienti (Clienti) e documenti di identità (ClientiDocumenti).');
