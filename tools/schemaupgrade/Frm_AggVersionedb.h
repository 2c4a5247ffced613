#pragma once
// The upgrader's only window: a progress bar, no input. Shown once, it runs the
// whole job and then ends the program.
#include "tools/schemaupgrade/Avanzamento.h"
#include "tools/schemaupgrade/RigaComando.h"

#include <QWidget>

class QProgressBar;

namespace schemora {

class Frm_AggVersionedb : public QWidget, public Avanzamento {
    Q_OBJECT
public:
    explicit Frm_AggVersionedb(RigaComando riga, QWidget* parent = nullptr);

    void imposta(int valore) override;
    void impostaMassimo(int valore) override;
    int valore() const override;
    int massimo() const override;
    void ridisegna() override;
    void clessidra(bool attiva) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void Form_Activate();

    RigaComando m_riga;
    QProgressBar* ProgressBar1;
    bool m_avviato = false;
    bool m_inCorso = false;
    bool m_clessidra = false;
};

} // namespace schemora
