-- The demo company's seed rows: the operator ADMIN (password "admin", every
-- right; the builder stores the password hashed), its concessionaire and the
-- hall's parameters.
INSERT INTO operatori (CodiceUtente, Password, FlagBackUp, Amministratore, RicerchePers, InterfacciaPers, Inserimento, Modifica, Stampa, Cancellazione, Esportazione, Ricerca, InvioSMS, Chat, CodiceDitta, Menu, AccessoCompleto, linkrapidi)
VALUES ('ADMIN', 'admin', False, True, True, True, True, True, True, True, True, True, False, False, 'DEMO', 'Full', True, False);

INSERT INTO AnagraficaConcessionari (CodiceConcessionario, Descrizione, Indirizzo, Cap, Localita, Provincia, Ncivico, CodFiscale, Piva, CIG, sistema)
VALUES ('DEMO', 'Concessionario Demo', 'Via Roma', '00100', 'Roma', 'RM', '1', '00000000000', '00000000000', '1234567890', False);

INSERT INTO Parametri (NomeSala, CodiceSala, CodConcessionario, NomeStampa, Mittente, IndirizzoServer, NomeProfilo, AuthLogin, UtenteServer, PasswordServer)
VALUES ('Sala Giochi Demo', 'DEMO', 'DEMO', Null, 'sala.demo@example.com', 'localhost', 'Sala Giochi Demo', False, Null, Null);
