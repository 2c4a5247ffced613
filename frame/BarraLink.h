#pragma once
// The side bar of the record forms (an explorer bar): groups with a caption and
// a picture, each with items (a key, a text, a kind, a picture and a tooltip).
// A click on an item reports its key. Pictures come from the bar's image list,
// by key.
#include <QHash>
#include <QIcon>
#include <QList>
#include <QScrollArea>
#include <QString>

class QVBoxLayout;

namespace frame {

class BarraLink : public QScrollArea {
    Q_OBJECT

public:
    enum TipoVoce { Link = 0, Testo = 2 }; // item kinds the frame uses

    struct Voce {
        QString chiave;
        QString testo;
        int tipo = Link;
        QString immagine;      // picture key in the image list
        QString tooltip;
        bool evidenziata = false; // display option of a link item
        bool aCapo = false;       // display option of a text item: wraps its lines
    };

    struct Gruppo {
        QString chiave;
        QString titolo;
        QString immagine;
        bool speciale = false;     // display option: the group's header stands out
        QString titoloDescrittivo; // the two descriptive texts of a group
        QString descrizione;
        QList<Voce> voci;
    };

    explicit BarraLink(QWidget* parent = nullptr);

    // Suspends (false) and resumes (true) drawing while the bar is filled.
    void setAllowDrawing(bool allow);
    bool allowDrawing() const { return m_allowDrawing; }

    void aggiungiImmagine(const QString& chiave, const QIcon& icona);
    QIcon immagine(const QString& chiave) const { return m_immagini.value(chiave); }

    // Adds a group (its items are added with aggiungiVoce).
    void aggiungiGruppo(const Gruppo& gruppo);
    // Adds an item to the group of that key; false when there is no such group.
    bool aggiungiVoce(const QString& gruppo, const Voce& voce);
    void svuota();

    const QList<Gruppo>& gruppi() const { return m_gruppi; }
    const Gruppo* gruppo(const QString& chiave) const;

    // The widget that shows an item (its objectName is the item's key), or null.
    QWidget* widgetVoce(const QString& chiave) const;

signals:
    void ItemClick(const QString& chiave);

protected:
    void changeEvent(QEvent* event) override;

private:
    void ricostruisci();
    QWidget* creaGruppo(const Gruppo& gruppo);
    QWidget* creaVoce(const Voce& voce, QWidget* parent);

    QList<Gruppo> m_gruppi;
    QHash<QString, QIcon> m_immagini;
    QWidget* m_contenuto = nullptr;
    QVBoxLayout* m_layout = nullptr;
    bool m_allowDrawing = true;
};

} // namespace frame
