// SPDX-License-Identifier: GPL-3.0-or-later
// Rules of the rotation dialog ("Rotation Angle Dialog"), apart from its widgets.
#pragma once

#include <string>

namespace k2d::plot {
class PlotFrame;
}

namespace k2d::display {

using plot::PlotFrame;


// The plot rotation as the dialog edits it: degrees counter-clockwise about an origin in metres.
struct RotationChoice {
    float degrees = 0;
    float originX = 0;
    float originY = 0;
    bool projectDisplacements = true; // "Project Displacement components with new Angle"
};

// The dialog's edit texts and check box.
struct RotationTexts {
    std::string angle;
    std::string originX;
    std::string originY;
    bool projectDisplacements = true;
};

// Outcome of reading the texts back; on failure `error` names the first bad edit's text.
struct RotationReadBack {
    bool ok = false;
    RotationChoice choice;
    std::string error;
};

// The edits show each value with "###0.####".
RotationTexts rotationDialogTexts(const RotationChoice& choice);
// Reads the edits: an empty edit reads as 0; a text that is not a number, or beyond the float range, fails
// with "'<text>' is not a valid floating point value".
RotationReadBack readRotationDialog(const RotationTexts& texts);

// The frame's current rotation and projection switch.
RotationChoice rotationChoiceOf(const PlotFrame& frame);
// Stores the choice into the frame (angle, radians, sine, cosine, origin, projection switch).
void applyRotationChoice(PlotFrame& frame, const RotationChoice& choice);

} // namespace k2d::display
