// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/HelpViewer.h"

#include <atomic>

namespace k2d::platform {

namespace {

// Keeps one process-wide viewer pointer that it does not own; a help request loads it once, so the
// null test and the call use the same viewer even while another is being installed.
std::atomic<HelpViewer*> installedViewer{nullptr};

} // namespace

void showHelpTopic(const std::string& topic, const std::string& anchor)
{
    if (HelpViewer* viewer = installedViewer.load(std::memory_order_acquire))
        viewer->showTopic(topic, anchor);
}

HelpViewer* setHelpViewer(HelpViewer* viewer)
{
    return installedViewer.exchange(viewer, std::memory_order_acq_rel);
}

HelpViewer* helpViewer()
{
    return installedViewer.load(std::memory_order_acquire);
}

} // namespace k2d::platform
