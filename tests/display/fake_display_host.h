// SPDX-License-Identifier: GPL-3.0-or-later
// A display window as its helpers see it, recording what they ask of it.
#pragma once

#include "display/DisplayHost.h"

#include <QImage>

#include <string>
#include <vector>

namespace k2d::testing {

class FakeDisplayHost : public display::DisplayHost {
public:
    void layoutAndRepaint() override { ++layouts; }
    void repaintNow() override { ++paints; }
    void showMessage(const std::string& text) override { messages.push_back(text); }
    bool runActive() const override { return running; }
    bool fieldsBuilding() const override { return building; }
    const QImage& picture() override { return image; }

    bool running = false;
    bool building = false;
    int layouts = 0;
    int paints = 0;
    std::vector<std::string> messages;
    QImage image;
};

} // namespace k2d::testing
