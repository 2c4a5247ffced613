#pragma once
// The document folder of the suite: "Documenti" under the program folder, one
// subfolder per customer code. The identity-document forms and the winnings'
// attachment forms copy each chosen or scanned file there; rows keep the path
// relative to the program folder in the stored "\" form ("Documenti\1-12\Patente.pdf").
// No form moves or deletes a stored document's file.
#include "platform/paths/DataAccess.h"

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
// no file, its name is empty, a folder cannot be made or the copy fails
// (copyWhole: nothing is left, and the error says why).
QString CopiaDocumento(const QString& percorso, const QString& codCliente, const QString& sorgente);

// Copies the regular file source (a link to one is followed) to target, a new
// file made with the access rule's mode and group, and written through to the
// disk: a copy counts only once it is whole. Throws platform::Error 75
// "Impossibile copiare <source> in <target>: <the system's reason>." (a full
// disk, a target already there, ...), leaving nothing at target.
void copyWhole(const QString& source, const QString& target, const platform::paths::DataAccess& access);

// The file a stored path names under the program folder (names found without
// regard to case). Throws platform::Error 75 when the path leaves "Documenti"
// (absolute, a drive, "..", another folder).
QString documentFile(const QString& percorso, const QString& storedPath);

} // namespace frame
