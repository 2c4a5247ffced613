/*
 * Each ScriptedSearchWindow appends one SearchRequest to its service when it is created and
 * reaches that request by index afterwards. Every setter, and Ricerca, appends the member name to
 * written and stores the value. Ricerca takes the next scripted answer from the service's queue,
 * first in, first out. ScopedScriptedSearch installs a factory that builds these windows over its
 * own service, and puts the previous factory back when it is destroyed.
 */
#include "platform/search/ScriptedSearchWindow.h"

namespace platform::search {

SearchRequest& ScriptedSearchService::newRequest()
{
    m_requests.append(SearchRequest{});
    // Windows keep the index rather than this reference, because a later append can move the
    // list's elements.
    return m_requests.last();
}

QString ScriptedSearchService::nextAnswer(const SearchRequest& request)
{
    if (m_answers.empty())
        return {};
    const Answer answer = m_answers.front();
    m_answers.pop_front();
    if (const auto* value = std::get_if<QString>(&answer))
        return *value;
    // A cancel answer holds neither text nor a row, so it ends with an empty Risposta.
    const auto* row = std::get_if<int>(&answer);
    // A row outside the recordset, a missing recordset, or a CampoRicerca field the recordset
    // lacks also gives an empty answer.
    if (!row || !request.rows || *row < 0 || *row >= request.rows->recordCount()
        || !request.rows->hasField(request.campoRicerca))
        return {};
    platform::db::Recordset& rows = *request.rows;
    const int position = rows.absolutePosition();
    // Absolute positions count from 1, so row 0 is position 1. The caller's position is restored
    // afterwards only when it was positive.
    rows.setAbsolutePosition(*row + 1);
    const QVariant value = rows.value(request.campoRicerca);
    if (position > 0)
        rows.setAbsolutePosition(position);
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

ScriptedSearchWindow::ScriptedSearchWindow(ScriptedSearchService& service) : m_service(service)
{
    m_service.newRequest();
    m_index = m_service.requests().size() - 1;
}

SearchRequest& ScriptedSearchWindow::mine(const char* member)
{
    SearchRequest& request = m_service.request(m_index);
    // Repeated writes are listed each time, and Ricerca is listed too, so tests can check both
    // order and count.
    request.written.append(QLatin1String(member));
    return request;
}

void ScriptedSearchWindow::setUser(const QString& value) { mine("user").user = value; }
void ScriptedSearchWindow::setModulo(const QString& value) { mine("Modulo").modulo = value; }
void ScriptedSearchWindow::setCaption(const QString& value) { mine("Caption").caption = value; }
void ScriptedSearchWindow::setRecordset(platform::db::RecordsetPtr rows) { mine("Recordset").rows = std::move(rows); }
void ScriptedSearchWindow::setRecordsetOperatori(platform::db::RecordsetPtr rows)
{
    mine("RecordsetOperatori").operators = std::move(rows);
}
void ScriptedSearchWindow::setRecordsetViste(platform::db::RecordsetPtr rows)
{
    mine("RecordsetViste").views = std::move(rows);
}
void ScriptedSearchWindow::setCampoRicerca(const QString& value) { mine("CampoRicerca").campoRicerca = value; }
void ScriptedSearchWindow::setPercorsoPers(const QString& value) { mine("PercorsoPers").percorsoPers = value; }
void ScriptedSearchWindow::setPercorso(const QString& value) { mine("percorso").percorso = value; }
void ScriptedSearchWindow::setStatusBar(int value) { mine("StatusBar").statusBar = value; }
void ScriptedSearchWindow::setFilterBar(int value) { mine("FilterBar").filterBar = value; }
void ScriptedSearchWindow::setToolbar(int value) { mine("Toolbar").toolbar = value; }
void ScriptedSearchWindow::setWindowsState(int value) { mine("WindowsState").windowsState = value; }

void ScriptedSearchWindow::Ricerca()
{
    SearchRequest& request = mine("Ricerca");
    ++request.searches;
    request.risposta = m_service.nextAnswer(request);
}

QString ScriptedSearchWindow::Risposta() const
{
    // Reading Risposta is not recorded in written.
    return m_service.requests().at(m_index).risposta;
}

ScopedScriptedSearch::ScopedScriptedSearch() : m_service(std::make_unique<ScriptedSearchService>())
{
    ScriptedSearchService* service = m_service.get();
    // The factory ignores the requested name and captures the service pointer. This object owns
    // the service until its destructor restores the previous factory.
    m_previous = setSearchWindowFactory([service](const QString&) {
        auto window = std::make_unique<ScriptedSearchWindow>(*service);
        SearchWindowObject created;
        // The interface pointer is taken before ownership moves into created.object; both refer to
        // the same window.
        created.window = window.get();
        created.object = std::move(window);
        return created;
    });
}

ScopedScriptedSearch::~ScopedScriptedSearch()
{
    setSearchWindowFactory(std::move(m_previous));
}

} // namespace platform::search
