// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/FieldBuilder.h"

#include <algorithm>

namespace k2d::display {

struct FieldBuilder::Job {
    std::atomic<bool> cancelled{false};
    std::shared_ptr<Finished> finished = std::make_shared<Finished>();
    std::thread thread;
};

FieldBuilder::FieldBuilder(QObject* parent) : QObject(parent)
{
    // Signals rather than posted functors: their arguments are copied into the event under the queue's
    // lock, so nothing of a worker's is freed on one thread after the other read it.
    connect(this, &FieldBuilder::jobStatus, this, [this](quintptr job, const QString& text) {
        if (job == reinterpret_cast<quintptr>(m_current))
            emit progress(text);
    }, Qt::QueuedConnection);
    connect(this, &FieldBuilder::jobEnd, this, [this](quintptr job) { jobEnded(reinterpret_cast<Job*>(job)); },
            Qt::QueuedConnection);
}

FieldBuilder::~FieldBuilder()
{
    for (const std::unique_ptr<Job>& job : m_jobs)
        job->cancelled.store(true, std::memory_order_relaxed);
    // The workers only signal this object, queued; none waits for the UI thread, so joining is safe.
    // Their queued calls die with the object.
    for (const std::unique_ptr<Job>& job : m_jobs)
        if (job->thread.joinable())
            job->thread.join();
}

void FieldBuilder::start(plot::FieldBuildInput input)
{
    cancel();
    auto job = std::make_unique<Job>();
    Job* raw = job.get();
    m_current = raw;
    m_jobs.push_back(std::move(job));
    raw->thread = std::thread([this, raw, input = std::move(input)]() mutable {
        // Everything the build says stays on this thread until the hand-over, except the status text,
        // which is posted: a direct call into the window from here could meet it half-way through a paint.
        std::vector<Line>& lines = raw->finished->lines;
        fields::FieldReport report;
        report.log = [&lines](const std::string& line) { lines.push_back({false, line}); };
        report.error = [&lines](const std::string& line) { lines.push_back({true, line}); };
        report.status = [this, raw](const std::string& text) {
            emit jobStatus(reinterpret_cast<quintptr>(raw), QString::fromStdString(text));
        };
        report.cancelled = [raw] { return raw->cancelled.load(std::memory_order_relaxed); };
        raw->finished->result = plot::buildFields(std::move(input), report);
        emit jobEnd(reinterpret_cast<quintptr>(raw));
    });
}

void FieldBuilder::cancel()
{
    if (!m_current)
        return;
    m_current->cancelled.store(true, std::memory_order_relaxed);
    m_current = nullptr;
}

void FieldBuilder::jobEnded(Job* job)
{
    const auto it = std::find_if(m_jobs.begin(), m_jobs.end(), [job](const std::unique_ptr<Job>& j) { return j.get() == job; });
    if (it == m_jobs.end())
        return;
    std::unique_ptr<Job> ended = std::move(*it);
    m_jobs.erase(it);
    ended->thread.join(); // it has posted its last call: at most a moment away from its end
    const bool current = ended.get() == m_current;
    if (current)
        m_current = nullptr;
    if (current && !ended->cancelled.load(std::memory_order_relaxed) && !ended->finished->result.cancelled)
        emit built(ended->finished);
}

} // namespace k2d::display
