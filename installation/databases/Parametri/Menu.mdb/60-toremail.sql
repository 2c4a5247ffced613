-- The winnings mail TorEmail: the main window's e-mail button runs the
-- plug-in, and the component check verifies its library.
UPDATE estensioni SET esecuzione=1 WHERE codice='email';
INSERT INTO versionidll (nomedll, classe, Versione) VALUES ('TorEmail.dll', 'TorEmail.Configura', '1.000.000');
