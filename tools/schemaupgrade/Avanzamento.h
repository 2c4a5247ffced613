#pragma once
// What the upgrader's stages tell the window: the progress bar, the moments the
// window may repaint, the busy pointer. The window implements it; tests and the
// benchmark use AvanzamentoMuto.
namespace schemora {

class Avanzamento {
public:
    virtual ~Avanzamento() = default;
    virtual void imposta(int valore) = 0;
    virtual void impostaMassimo(int valore) = 0;
    virtual int valore() const = 0;
    virtual int massimo() const = 0;
    // Lets the window repaint (yields to the message loop).
    virtual void ridisegna() = 0;
    virtual void clessidra(bool attiva) = 0;

    // Repaint, set, repaint: the pattern around every change of the bar.
    void aggiorna(int nuovoValore);
};

class AvanzamentoMuto : public Avanzamento {
public:
    void imposta(int valore) override { m_valore = valore; }
    void impostaMassimo(int valore) override { m_massimo = valore; }
    int valore() const override { return m_valore; }
    int massimo() const override { return m_massimo; }
    void ridisegna() override {}
    void clessidra(bool) override {}

private:
    int m_valore = 0;
    int m_massimo = 100;
};

// The bar of a stage after row i of n: base until more than half the rows are
// done, then base + span (the ratio is rounded to the even neighbour first).
int posizioneStadio(int base, int ampiezza, int riga, int righe);

} // namespace schemora
