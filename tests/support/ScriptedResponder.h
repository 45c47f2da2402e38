// SPDX-License-Identifier: GPL-3.0-or-later
// A responder for tests: records every request and answers from a queue of scripted answers.
#pragma once

#include "platform/qt/PromptResponder.h"

#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

namespace k2d::platform {

class ScriptedResponder : public PromptResponder {
public:
    struct Record {
        PromptRequest request;
        PromptAnswer answer;
        bool scripted = false;    // false: no answer was queued, the cancel-like one was given
        bool onUiThread = false;  // answered on the QApplication's thread
    };

    // Queues the answer for the next request, whatever its kind.
    void enqueue(PromptAnswer answer);
    // Every request so far, oldest first.
    std::vector<Record> records() const;
    std::size_t count() const;
    // The last record; the test must know that there is one.
    Record last() const;
    // Queued answers not used yet.
    std::size_t pending() const;
    // Forgets the records and the queued answers.
    void clear();

    PromptAnswer respond(const PromptRequest& request) override;

private:
    mutable std::mutex m_mutex;
    std::deque<PromptAnswer> m_answers;
    std::vector<Record> m_records;
};

} // namespace k2d::platform
