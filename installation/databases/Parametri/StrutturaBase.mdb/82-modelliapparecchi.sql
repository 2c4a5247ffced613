-- The reference rows of the gaming-machine models.
INSERT INTO ModelliApparecchi (CodiceModello, Descrizione, Produttore) VALUES ('AWP', 'Apparecchio da intrattenimento (AWP)', 'Vari');
INSERT INTO ModelliApparecchi (CodiceModello, Descrizione, Produttore) VALUES ('VLT', 'Videolottery (VLT)', 'Vari');
INSERT INTO ModelliApparecchi (CodiceModello, Descrizione, Produttore) VALUES ('TOTEM', 'Totem multigioco', 'Vari');
