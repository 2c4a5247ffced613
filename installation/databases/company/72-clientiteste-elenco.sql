-- The winnings list reads the newest winnings first (DataOperazione, then id).
CREATE INDEX ClientiTeste_DataOperazioneId ON ClientiTeste (DataOperazione, id);
