-- The update lock: one row while the updater runs. The same statement the
-- login window uses when it finds the table missing.
create table Tidewell (id counter primary key, idData Datetime, Orario text(20) ,descrizione text(100));
