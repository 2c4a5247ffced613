-- The search field control is delivered: the component check registers its
-- library (an ActiveX control file, ".ocx") at every start of the main program.
INSERT INTO versionidll (nomedll, classe, Versione) VALUES ('txtTorRicerca.ocx', 'txtTorRicerca.TorRicerca', '1.000.000');
