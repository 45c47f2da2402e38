// SPDX-License-Identifier: GPL-3.0-or-later
// What a user types into the design window's dialogs: the input's lines fill the edits of the model
// setup, the object properties, the boundary conditions and a fracture property set in turn. What an
// OK accepts is finite and in range, and the model drawn with it paints; what it refuses leaves the
// model as it was.
#include "DesignFuzzHost.h"
#include "FuzzSupport.h"
#include "designer/DesignDialogRules.h"
#include "model/ModelKinds.h"

#include <cmath>
#include <string_view>
#include <vector>

using namespace k2d;

using k2d::fuzz::finite;
using k2d::fuzz::Lines;

namespace {

// Feeds one stream of input lines through the dialog readers in a fixed order, with a single model
// and view carried from step to step and painted at the end. The readers differ in what they
// return: the setup result has ok set when the edits are accepted, whereas the object, boundary
// and fracture readers return true when they refuse. Checks after each step abort the run through
// fail(). Adding or moving a read shifts the meaning of every later line, so saved inputs then
// exercise something else.
bool sameObject(const model::ModelInfo& a, const model::ModelInfo& b)
{
    return a.X1 == b.X1 && a.Y1 == b.Y1 && a.X2 == b.X2 && a.Y2 == b.Y2 && a.Ang1 == b.Ang1 && a.Ang2 == b.Ang2
           && a.nume == b.nume && a.bvs == b.bvs && a.bvn == b.bvn && a.kode == b.kode;
}

// Covers the floating-point fields. The range of kode is checked where the boundary condition is
// read.
bool finiteObject(const model::ModelInfo& o) { return finite({o.X1, o.Y1, o.X2, o.Y2, o.Ang1, o.Ang2, o.bvs, o.bvn}); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Lines keeps a view of the input and copies out one line at a time, so data must stay valid
    // while it is in use.
    Lines lines(std::string_view(reinterpret_cast<const char*>(data), size));
    model::PropertyParams model;
    plot::DATAPARAS view;
    designer::applyModelToView(model, view);

    designer::SetupTexts t = designer::setupDialogTexts(model, view);
    // The edits not listed, such as window[1] and window[3], keep the text that setupDialogTexts
    // gave them.
    for (std::string* edit : {&t.cycles, &t.xMin, &t.xMax, &t.yMin, &t.yMax, &t.sxx, &t.syy, &t.sxy, &t.symX, &t.symY,
                              &t.young, &t.poisson, &t.rphi, &t.rcoh, &t.sigt, &t.window[0], &t.window[2], &t.title})
        *edit = lines.next();
    // The choices overshoot on purpose: symmetry runs from -1 to 4 and the grid sizes from -10 to
    // 109, while accepted values must lie in 0 to 4 and 1 to 100.
    t.symmetry = lines.small(6) - 1;
    t.gridX = lines.small(120) - 10;
    t.gridY = lines.small(120) - 10;
    const designer::SetupReadBack setup = designer::readSetupDialog(t);
    if (setup.ok) {
        const designer::SetupValues& v = setup.values;
        if (!finite({v.xMin, v.xMax, v.yMin, v.yMax, v.sxx, v.syy, v.sxy, v.symX, v.symY, v.young, v.poisson, v.rphi, v.rcoh,
                     v.sigt, v.window[0], v.window[1], v.window[2], v.window[3]})
            || v.gridX < 1 || v.gridX > 100 || v.gridY < 1 || v.gridY > 100 || v.symmetry < 0 || v.symmetry > 4)
            k2d::fuzz::fail("the setup dialog accepted a value out of range");
        designer::applySetup(v, model, view);
        // Repeated because applySetup has just changed the model that the view is derived from.
        designer::applyModelToView(model, view);
    } else if (setup.error.empty()) {
        k2d::fuzz::fail("the setup dialog refused its edits without an error");
    }

    // Object properties on one object of each kind, then its boundary condition.
    for (const model::ModelKind kind : {model::ModelKind::ArcHole, model::ModelKind::ArcDisc, model::ModelKind::Edge,
                                        model::ModelKind::Fracture}) {
        model::ModelInfo object = model::makeFreshObject();
        object.Kind = static_cast<std::uint8_t>(kind);
        object.setArcBox(0, 0, 1);
        // Taken after the kind and the box are set, so a difference can come only from the dialog
        // reader.
        const model::ModelInfo before = object;
        designer::ObjectPropertyEdits e;
        for (std::string* edit : {&e.cenx, &e.ceny, &e.strAngle, &e.endAngle, &e.rad, &e.num})
            *edit = lines.next();
        if (designer::readObjectProperty(e, object)) {
            if (!sameObject(object, before))
                k2d::fuzz::fail("a refused property dialog changed the object");
        } else if (!finiteObject(object)) {
            k2d::fuzz::fail("the property dialog accepted a value that is not finite");
        }
        // Read into named strings first: the order in which call arguments are evaluated is not
        // fixed, so two next() calls inside the call could swap their lines.
        const std::string bvs = lines.next();
        const std::string bvn = lines.next();
        // The choice passed in is 0 to 3, and an accepted dialog must leave kode between 1 and 4.
        if (!designer::readEdgeDialog(bvs, bvn, lines.small(4), object) && (!finiteObject(object) || object.kode < 1 || object.kode > 4))
            k2d::fuzz::fail("the boundary condition dialog accepted a value out of range");
        // Added after a refusal too, so the painting meets an object of each kind.
        model.addObject(object);
    }

    designer::FractureTexts ft;
    for (std::string* edit : {&ft.ns, &ft.ss, &ft.friction, &ft.cohesion})
        *edit = lines.next();
    int mat = 0;
    const int k = lines.small(4);
    // One dialog may add one set at most, which the check on the size relies on.
    const std::size_t setsBefore = model.Fractures.size();
    if (!designer::readFractureDialog(ft, k, model.Fractures, mat)) {
        for (const model::FractureProperty& p : model.Fractures)
            if (!finite({p.kn, p.ks, p.coh, p.phi}))
                k2d::fuzz::fail("the fracture dialog accepted a value that is not finite");
        // mat counts from 1, so the size itself is still a valid number and 0 is not.
        if (model.Fractures.size() > setsBefore + 1 || mat < 1 || std::size_t(mat) > model.Fractures.size())
            k2d::fuzz::fail("the fracture dialog stored a set out of range");
    }
    (void)designer::fractureSetToShow(lines.next(), model.Fractures.size());
    (void)designer::gridPositionAfterEdit(lines.next(), 5);

    (void)k2d::fuzz::paintDesignWindow(model, view);
    return 0;
}
