-- The updater is delivered: its menu row starts bin/Tidewell with
-- "<program folder>," and closes the main program.
UPDATE estensioni SET esecuzione=6 WHERE codice='Tidewell';
