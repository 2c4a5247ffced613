#pragma once
// The document folder of the suite: "Documenti" under the program folder, one
// subfolder per customer code. The identity-document forms and the winnings'
// attachment forms copy each chosen or scanned file there; rows keep the path
// relative to the program folder in the stored "\" form ("Documenti\1-12\Patente.pdf").
// No form moves or deletes a stored document's file.
#include <QString>

namespace frame {

// The subfolder name of a customer code: the code as one plain folder name, "/",
// "\" and ":" becoming "_" and a code of dots alone ("..") its dots "_"; an
// empty code names no subfolder (the file goes into Documenti itself).
QString documentFolderName(const QString& codCliente);

// Copies the file at sorgente (a native path) into the customer's document
// folder under percorso (the program folder), keeping its name (the text after
// the last "\" or "/"), with "A" put in front as long as a file of that name
// exists there, letter case ignored; returns the stored path "Documenti\" &
// folder & "\" & name. Throws platform::Error when the source is missing or is
// no file, its name is empty, a folder cannot be made or the copy fails (a
// partial copy is removed).
QString CopiaDocumento(const QString& percorso, const QString& codCliente, const QString& sorgente);

// The file a stored path names under the program folder (names found without
// regard to case). Throws platform::Error 75 when the path leaves "Documenti"
// (absolute, a drive, "..", another folder).
QString documentFile(const QString& percorso, const QString& storedPath);

} // namespace frame
