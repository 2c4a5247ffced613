#pragma once
// KestraRicerca.Ricerca: the search window component. The caller writes the
// members, calls Ricerca (modal) and reads Risposta.
#include "platform/search/RicercaInterface.h"

#include <QObject>

class QWidget;

namespace platform::search {

class SearchDialog;

class SearchWindow : public QObject, public RicercaInterface {
    Q_OBJECT
    Q_INTERFACES(platform::search::RicercaInterface)

public:
    explicit SearchWindow(QObject* parent = nullptr);
    ~SearchWindow() override;

    void setUser(const QString& value) override { m_user = value; }
    void setModulo(const QString& value) override { m_modulo = value; }
    void setCaption(const QString& value) override { m_caption = value; }
    void setRecordset(platform::db::RecordsetPtr rows) override { m_rows = std::move(rows); }
    void setRecordsetOperatori(platform::db::RecordsetPtr rows) override { m_operators = std::move(rows); }
    void setRecordsetViste(platform::db::RecordsetPtr rows) override { m_views = std::move(rows); }
    void setCampoRicerca(const QString& value) override { m_campoRicerca = value; }
    void setPercorsoPers(const QString& value) override { m_percorsoPers = value; }
    void setPercorso(const QString& value) override { m_percorso = value; }
    void setStatusBar(int value) override { m_statusBar = value; }
    void setFilterBar(int value) override { m_filterBar = value; }
    void setToolbar(int value) override { m_toolbar = value; }
    void setWindowsState(int value) override { m_windowsState = value; }

    // Shows the window modal and returns when it is closed. Throws
    // platform::Error when the rows cannot be read.
    void Ricerca() override;
    QString Risposta() const override { return m_risposta; }

    // The window while Ricerca runs (null otherwise), for whoever drives it.
    SearchDialog* window() const { return m_window; }

    // The dialog Ricerca shows, built from the members (not yet shown).
    SearchDialog* createWindow(QWidget* parent = nullptr) const;

private:
    QString m_user;
    QString m_modulo;
    QString m_caption;
    platform::db::RecordsetPtr m_rows;
    platform::db::RecordsetPtr m_operators;
    platform::db::RecordsetPtr m_views;
    QString m_campoRicerca;
    QString m_percorsoPers;
    QString m_percorso;
    int m_statusBar = 1;
    int m_filterBar = 1;
    int m_toolbar = 1;
    int m_windowsState = 1;
    QString m_risposta;
    SearchDialog* m_window = nullptr;
};

} // namespace platform::search
