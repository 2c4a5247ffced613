-- Component libraries checked at every start of the main program: the file in
-- bin, a creatable ProgID of it, and the minimum version (major.minor.revision,
-- minor and revision padded to three digits). A name holding ".ocx" is an
-- ActiveX control file, registered on every start.
CREATE TABLE versionidll (
  id counter primary key,
  nomedll text(255),
  classe text(255),
  Versione text(50)
);

INSERT INTO versionidll (nomedll, classe, Versione) VALUES ('BrixoApplicazione.dll', 'BrixoApplicazione.Applicazione', '1.000.000');
