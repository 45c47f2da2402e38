/*
 * Checks the rock constants, copies the joint sets and then walks the design objects in model
 * order, dividing each usable one into elements. A prototype element carries the object's index,
 * kind and boundary or joint data into the divide functions, which append to one shared list. A
 * bad object adds a message and is passed over, so one run reports the problems of all objects.
 * The element list may therefore be partly filled when there are errors, and callers must look at
 * the errors first.
 */
#include "ModelElements.h"

#include "core/Discretisation.h"
#include "model/ModelKinds.h"

#include <cmath>

namespace k2d::solver {

namespace {

// Rejects infinities as well as NaN.
bool finite(std::initializer_list<double> values)
{
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

std::string objectName(std::size_t index, int kind)
{
    return "object " + std::to_string(index + 1) + " (" + model::kindPropertyString(kind) + ")";
}

} // namespace

ModelElements buildModelElements(const model::PropertyParams& model)
{
    ModelElements out;
    out.rock.young = model.Young;
    out.rock.poisson = model.Poisson;
    // Written as a negated comparison so that NaN fails too, since every comparison with NaN is
    // false. Infinity passes the first test and needs the second.
    if (!(model.Young > 0) || !std::isfinite(model.Young))
        out.errors.push_back("Young's modulus must be positive (it is " + std::to_string(model.Young) + ")");
    // The two bounds already shut out NaN and both infinities.
    if (!(model.Poisson > -1.0f && model.Poisson < 0.5f))
        out.errors.push_back("Poisson's ratio must lie between -1 and 0.5 (it is " + std::to_string(model.Poisson) + ")");

    for (const model::FractureProperty& set : model.Fractures)
        out.joints.push_back({set.kn, set.ks, set.coh, set.phi});

    for (std::size_t i = 0; i < model.Objects.size(); ++i) {
        const model::ModelInfo& object = model.Objects[i];
        const int kind = object.Kind;
        if (kind != int(model::ModelKind::Fracture) && kind != int(model::ModelKind::Edge) && kind != int(model::ModelKind::ArcHole)
            && kind != int(model::ModelKind::ArcDisc))
            continue;
        const std::string name = objectName(i, kind);
        if (object.nume <= 0) {
            out.errors.push_back(name + " is divided into " + std::to_string(object.nume) + " elements");
            continue;
        }
        if (!finite({object.X1, object.Y1, object.X2, object.Y2, object.Ang1, object.Ang2, object.bvs, object.bvn})) {
            out.errors.push_back(name + " has a value that is not a number");
            continue;
        }
        Element proto;
        // The stored index counts from 0, while the messages count from 1.
        proto.object = int(i);
        proto.type = kind;
        if (kind == int(model::ModelKind::Fracture)) {
            // Property sets count from 1: with two sets, 1 and 2 pass while 0 and 3 are refused.
            // This keeps the later lookup at mat - 1 inside the list.
            if (object.mat < 1 || object.mat > int(model.Fractures.size())) {
                out.errors.push_back(name + " uses property set " + std::to_string(object.mat) + ", but the model has "
                                     + std::to_string(model.Fractures.size()));
                continue;
            }
            proto.material = object.mat;
        } else {
            if (object.kode < 1 || object.kode > 4) {
                out.errors.push_back(name + " has boundary condition code " + std::to_string(object.kode)
                                     + " (1 to 4 are known)");
                continue;
            }
            proto.kode = object.kode;
            proto.bvs = object.bvs;
            proto.bvn = object.bvn;
            proto.material = 1; // the rock
        }
        // Holds what the divide call reports, and goes to the fracture or the boundary count by
        // kind.
        int added = 0;
        if (kind == int(model::ModelKind::Fracture) || kind == int(model::ModelKind::Edge)) {
            // A line without length has no direction, so its elements would have no axes.
            if (object.lineLength() <= 0) {
                out.errors.push_back(name + " has zero length");
                continue;
            }
            added = divideLine(out.elements, object.X1, object.Y1, object.X2, object.Y2, object.nume, proto);
        } else {
            if (!(object.radius() > 0)) {
                out.errors.push_back(name + " has zero radius");
                continue;
            }
            added = divideArc(out.elements, object.centreX(), object.centreY(), object.radius(), object.Ang1,
                              object.Ang2, object.nume, proto);
        }
        (kind == int(model::ModelKind::Fracture) ? out.fractureCount : out.boundaryCount) += added;
    }
    // Reported only when nothing else was: if the sole object was refused, its own message already
    // explains the empty list.
    if (out.elements.empty() && out.errors.empty())
        out.errors.push_back("the model has no elements: it needs at least one edge, arc or fracture");
    return out;
}

} // namespace k2d::solver
