-- A new installation's company starts at the reference structure's version.
INSERT INTO versione (Versione, DataAggiornamento, DescrizioneModifiche)
VALUES ('1.0.0', #01/15/2025#, 'Struttura iniziale della base dati aziendale.');
