-- The demo hall prints the winning declaration of the menu database's prints.
UPDATE Parametri SET NomeStampa='Scheda identificazione cliente';
