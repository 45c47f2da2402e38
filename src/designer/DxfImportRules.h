// SPDX-License-Identifier: GPL-3.0-or-later
// Rules of the design window's DXF import dialog, apart from its widgets: what the edits show for a
// scanned drawing (the proposed offset and element length among them), what OK reads back, and how an
// import joins the model on screen.
#pragma once

#include "model/DxfImport.h"
#include "model/PropertyParams.h"

#include <optional>
#include <string>
#include <vector>

namespace k2d::designer {

struct DxfImportTexts {
    struct Layer {
        std::string name;
        int entities = 0; // drawing entities on the layer
        int kind = 0;     // the kind list's index: 0 edge, 1 hole, 2 fracture, 3 ignore
    };
    std::vector<Layer> layers;
    std::string units;   // metres per drawing unit
    std::string scale;
    std::string offsetX, offsetY;
    std::string elementLength;
    std::string note;    // what the dialog says about the drawing's units and position
    bool fitWindow = true;
};

// The dialog as it opens: every layer with its kind from its name, the drawing's units, scale 1, the
// proposed offset (zero unless the drawing lies far from the origin) and element length.
DxfImportTexts dxfImportDialogTexts(const model::DxfDrawing& drawing);

struct DxfImportReadBack {
    bool ok = false;
    model::DxfImportOptions options;
    bool fitWindow = true;
    std::string error;   // the first bad edit: "Scale: '0' is not above zero"
    std::string control; // that edit's name ("ScaleEdit")
};

// OK: units, scale and element length must be numbers above zero, the offsets numbers (all or nothing).
DxfImportReadBack readDxfImportDialog(const DxfImportTexts& texts);

// Appends the imported objects (unselected) after the model's own; with fitWindow the model window takes
// the drawing's extent with a margin, joined with the window the model had when it already holds objects.
void applyDxfImport(const model::DxfImportResult& result, bool fitWindow, model::PropertyParams& model);

// The summary as lines for the message window.
std::vector<std::string> dxfSummaryLines(const model::DxfImportResult& result);

} // namespace k2d::designer
