-- Messages to the operators of a company (the console adds them, the host
-- object of each session delivers them).
CREATE TABLE chat (
  id counter primary key,
  messaggio text(255),
  Data datetime,
  Destinatario text(50),
  Mittente text(50),
  letto yes/no
);
CREATE INDEX chat_Destinatario ON chat (Destinatario);
