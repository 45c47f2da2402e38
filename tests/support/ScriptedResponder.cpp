// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptedResponder.h"

#include <QCoreApplication>
#include <QThread>

#include <utility>

namespace k2d::platform {

void ScriptedResponder::enqueue(PromptAnswer answer)
{
    std::lock_guard lock(m_mutex);
    m_answers.push_back(std::move(answer));
}

std::vector<ScriptedResponder::Record> ScriptedResponder::records() const
{
    std::lock_guard lock(m_mutex);
    return m_records;
}

std::size_t ScriptedResponder::count() const
{
    std::lock_guard lock(m_mutex);
    return m_records.size();
}

// Returns a copy. With no records it is a default Record, whose false flags look like an
// unscripted answer given off the UI thread, so check count() first.
ScriptedResponder::Record ScriptedResponder::last() const
{
    std::lock_guard lock(m_mutex);
    return m_records.empty() ? Record{} : m_records.back();
}

std::size_t ScriptedResponder::pending() const
{
    std::lock_guard lock(m_mutex);
    return m_answers.size();
}

void ScriptedResponder::clear()
{
    std::lock_guard lock(m_mutex);
    m_answers.clear();
    m_records.clear();
}

PromptAnswer ScriptedResponder::respond(const PromptRequest& request)
{
    Record record;
    record.request = request;
    const QCoreApplication* app = QCoreApplication::instance();
    // Without a QCoreApplication this stays false, as there is no UI thread to compare with.
    record.onUiThread = app && QThread::currentThread() == app->thread();

    // Held from taking the answer to storing the record, so that with concurrent callers the
    // records keep the order in which answers were used up.
    std::lock_guard lock(m_mutex);
    if (m_answers.empty()) {
        record.answer = cancelAnswer(request);
    } else {
        record.answer = std::move(m_answers.front());
        m_answers.pop_front();
        record.scripted = true;
    }
    // Copied, not moved, because the answer is still returned from it below.
    m_records.push_back(record);
    return record.answer;
}

} // namespace k2d::platform
