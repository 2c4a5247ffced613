-- The record form tests' table: one column for each way a control binds.
CREATE TABLE Cards (
  id counter primary key,
  Code text(20),
  Surname text(50),
  Name text(50),
  Note text(10),
  Born datetime,
  Amount double,
  Pieces long,
  Active yes/no,
  Kind text(30),
  iddata datetime,
  idoperatore text(50)
);
