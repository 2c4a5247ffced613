#include "tools/schemaupgrade/Avanzamento.h"

namespace schemora {

void Avanzamento::aggiorna(int nuovoValore)
{
    ridisegna();
    imposta(nuovoValore);
    ridisegna();
}

int posizioneStadio(int base, int ampiezza, int riga, int righe)
{
    if (righe <= 0)
        return base;
    // riga / righe lies in [0, 1]: it rounds to 1 only above one half.
    return base + (2 * riga > righe ? ampiezza : 0);
}

} // namespace schemora
