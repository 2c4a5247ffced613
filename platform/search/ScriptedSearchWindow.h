#pragma once
// Test double of the search window: records what each caller wrote, in order,
// and answers Ricerca from a script instead of a modal loop. With no scripted
// answer left a search is cancelled (empty Risposta).
#include "platform/search/SearchWindowService.h"

#include <QList>
#include <QStringList>
#include <deque>
#include <memory>
#include <variant>

namespace platform::search {

// What one caller wrote into one window.
struct SearchRequest {
    QStringList written;   // member names in the order they were written
    QString user;
    QString modulo;
    QString caption;
    platform::db::RecordsetPtr rows;
    platform::db::RecordsetPtr operators;
    platform::db::RecordsetPtr views;
    QString campoRicerca;
    QString percorsoPers;
    QString percorso;
    int statusBar = -1;
    int filterBar = -1;
    int toolbar = -1;
    int windowsState = -1;
    int searches = 0;      // calls of Ricerca
    QString risposta;      // what the last search answered
};

class ScriptedSearchService {
public:
    // The operator picks row `row` (0-based) of the rows: Risposta is its
    // CampoRicerca value.
    void answerRow(int row) { m_answers.emplace_back(row); }
    // Risposta is this text, whatever the rows.
    void answerValue(const QString& value) { m_answers.emplace_back(value); }
    // The operator closes the window without choosing.
    void answerCancel() { m_answers.emplace_back(std::monostate{}); }

    const QList<SearchRequest>& requests() const { return m_requests; }

    // Used by the scripted windows.
    SearchRequest& newRequest();
    SearchRequest& request(qsizetype index) { return m_requests[index]; }
    QString nextAnswer(const SearchRequest& request);

private:
    using Answer = std::variant<std::monostate, int, QString>;
    std::deque<Answer> m_answers;
    QList<SearchRequest> m_requests;
};

class ScriptedSearchWindow : public QObject, public RicercaInterface {
    Q_OBJECT
    Q_INTERFACES(platform::search::RicercaInterface)

public:
    explicit ScriptedSearchWindow(ScriptedSearchService& service);

    void setUser(const QString& value) override;
    void setModulo(const QString& value) override;
    void setCaption(const QString& value) override;
    void setRecordset(platform::db::RecordsetPtr rows) override;
    void setRecordsetOperatori(platform::db::RecordsetPtr rows) override;
    void setRecordsetViste(platform::db::RecordsetPtr rows) override;
    void setCampoRicerca(const QString& value) override;
    void setPercorsoPers(const QString& value) override;
    void setPercorso(const QString& value) override;
    void setStatusBar(int value) override;
    void setFilterBar(int value) override;
    void setToolbar(int value) override;
    void setWindowsState(int value) override;
    void Ricerca() override;
    QString Risposta() const override;

private:
    SearchRequest& mine(const char* member);

    ScriptedSearchService& m_service;
    qsizetype m_index;
};

// Installs scripted search windows for the lifetime of the object (tests).
class ScopedScriptedSearch {
public:
    ScopedScriptedSearch();
    ~ScopedScriptedSearch();
    ScopedScriptedSearch(const ScopedScriptedSearch&) = delete;
    ScopedScriptedSearch& operator=(const ScopedScriptedSearch&) = delete;

    ScriptedSearchService& operator*() { return *m_service; }
    ScriptedSearchService* operator->() { return m_service.get(); }

private:
    std::unique_ptr<ScriptedSearchService> m_service;
    SearchWindowFactory m_previous;
};

} // namespace platform::search
