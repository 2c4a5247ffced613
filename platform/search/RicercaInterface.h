#pragma once
// The search window KestraRicerca.Ricerca: a modal list of the rows of a
// recordset with saved views and a filter bar, returning the CampoRicerca value
// of the chosen row in Risposta (empty when nothing was chosen). Every search
// creates a new object.
#include "platform/db/Recordset.h"

#include <QObject>
#include <QString>

namespace platform::search {

class RicercaInterface {
public:
    virtual ~RicercaInterface() = default;
    virtual void setUser(const QString& value) = 0;
    virtual void setModulo(const QString& value) = 0;
    virtual void setCaption(const QString& value) = 0;
    virtual void setRecordset(platform::db::RecordsetPtr rows) = 0;
    virtual void setRecordsetOperatori(platform::db::RecordsetPtr rows) = 0;
    virtual void setRecordsetViste(platform::db::RecordsetPtr rows) = 0;
    virtual void setCampoRicerca(const QString& value) = 0;
    virtual void setPercorsoPers(const QString& value) = 0;
    virtual void setPercorso(const QString& value) = 0;
    virtual void setStatusBar(int value) = 0;
    virtual void setFilterBar(int value) = 0;
    virtual void setToolbar(int value) = 0;
    virtual void setWindowsState(int value) = 0;
    // Modal; returns when the operator closes the window.
    virtual void Ricerca() = 0;
    virtual QString Risposta() const = 0;
};

} // namespace platform::search

#define BrxRicerca_iid "it.brixola.Ricerca/1"
Q_DECLARE_INTERFACE(platform::search::RicercaInterface, BrxRicerca_iid)
