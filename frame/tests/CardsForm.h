/*
 * Builds the record form the tests use, on table Cards. The description fills every point a module
 * fixes. The constructor puts one control for each binding prefix on a Tab1 page and calls load()
 * last. completeSave counts its calls, gives an empty Code the text "K-" plus the id, and can
 * throw so a test sees the save's transaction undone.
 */
#pragma once
// The record form of the tests: table Cards (frame/tests/databases/cards) with
// one control for each way a control binds. A test may make the completion of
// its save fail, to see the save's transaction undone.
#include "frame/RecordForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <stdexcept>

namespace frametest {

class CardsForm : public frame::RecordForm {
public:
    // Window state 2 and the close texts can be checked in the search request and the close box;
    // closeWhileEditing stays Ask.
    static frame::RecordFormDescription cardsDescription()
    {
        frame::RecordFormDescription d;
        d.table = QStringLiteral("Cards");
        d.caption = QStringLiteral("..:: Schede ::..");
        d.helpText = QStringLiteral("Schede \rtasti di scelta rapida.\r\rINS = Nuovo record\r");
        d.searchModulo = QStringLiteral("Schede");
        d.searchCaption = QStringLiteral("Anagrafica Schede");
        d.searchWindowsState = 2;
        d.closeTitle = QStringLiteral("Avviso");
        d.closeText = QStringLiteral("Modifica in corso non salvata!\rAnnulli le modifiche?");
        return d;
    }

    explicit CardsForm(frame::RecordFormDescription description = cardsDescription())
        : RecordForm(std::move(description))
    {
        setObjectName(QStringLiteral("CardsForm"));
        auto* page = new QWidget;
        auto* fields = new QFormLayout(page);
        // The object name is prefix plus column; name + 3 drops the prefix for the row label
        // ("txtCode" gives "Code"); the two spellings of Tag test that the mandatory mark ignores
        // case.
        const auto text = [&](const char* name, const char* tag = nullptr) {
            auto* box = new QLineEdit(page);
            box->setObjectName(QLatin1String(name));
            if (tag)
                box->setProperty("Tag", QLatin1String(tag));
            fields->addRow(QLatin1String(name + 3), box);
            return box;
        };
        text("txtCode");
        text("txtSurname", "obbligatorio");
        text("txtName");
        text("txtNote", "required");
        text("txtBorn");
        text("txtAmount");
        text("txtPieces");
        auto* active = new QCheckBox(QStringLiteral("Attivo"), page);
        active->setObjectName(QStringLiteral("chkActive"));
        fields->addRow(QString(), active);
        auto* kind = new QComboBox(page);
        kind->setObjectName(QStringLiteral("cmbKind"));
        kind->addItems({QStringLiteral("Socio"), QStringLiteral("Ospite")});
        fields->addRow(QStringLiteral("Kind"), kind);
        Tab1()->addTab(page, QStringLiteral("Scheda"));
        // load() must come last: it binds the controls by objectName, so a control added
        // afterwards would not be shown on load.
        load();
    }

    bool failCompletion = false;
    int completions = 0;

protected:
    // Runs after the row's Update, in the same transaction; for a row with id 4 and no Code it
    // writes "K-4" with a second update, and a throw afterwards undoes both writes.
    void completeSave(platform::db::Recordset& row, bool /*added*/) override
    {
        ++completions;
        if (row.text(QStringLiteral("Code")).isEmpty()) {
            row.setValue(QStringLiteral("Code"), QStringLiteral("K-") + row.text(QStringLiteral("id")));
            row.update();
        }
        if (failCompletion)
            throw std::runtime_error("completion refused");
    }
};

} // namespace frametest
