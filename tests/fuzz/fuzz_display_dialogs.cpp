// SPDX-License-Identifier: GPL-3.0-or-later
// What a user types into the display window's dialogs: the input's lines fill the edits of the image data
// range, the contour setup, the loading increments and creep parameters, the cycle count, the rotation
// and the print size in turn. What an OK accepts is finite and in range, and the contour levels it sets
// can be listed; what it refuses leaves the field as it was.
#include "FuzzSupport.h"
#include "display/CycleRules.h"
#include "display/FieldDialogRules.h"
#include "display/LoadingRules.h"
#include "display/PrintRules.h"
#include "display/RotationAngleRules.h"
#include "fields/Contour.h"

#include <cmath>
#include <string_view>

using namespace k2d;

using k2d::fuzz::finite;
using k2d::fuzz::Lines;

namespace {

// Takes the condition that must hold, not the failure, so each call reads as a rule of the dialog
// under test and the text names the breach.
void check(bool property, const char* what)
{
    if (!property)
        k2d::fuzz::fail(what);
}

} // namespace

// The order of the reads is the input's layout: one flag, then the lines for each dialog in turn.
// A read added in the middle shifts the meaning of what follows it in existing seeds, so new
// dialogs are best read at the end.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Lines lines(std::string_view(reinterpret_cast<const char*>(data), size));
    plot::DISPDATA field;
    // The flag picks one of two data ranges. Both run from a negative to a positive limit, so zero
    // lies inside the range either way.
    field.logarithmic = lines.flag() ? 1 : 0;
    field.dataMin = field.logarithmic ? -3.0f : -2.5e7f;
    field.dataMax = field.logarithmic ? 2.0f : 4.0e6f;
    field.rangeMin = field.dataMin;
    field.rangeMax = field.dataMax;

    // The form starts from the field's own values, and the typed lines then replace its edits, as
    // in a dialog that opens filled in.
    display::ImageDataForm image = display::imageDataFormOf(field);
    image.minValue = lines.next();
    image.maxValue = lines.next();
    image.clipPercentile = lines.next();
    image.userRange = lines.flag();
    // Copied before the form is applied, because a refusal is judged by comparing the two range
    // limits with this state.
    const plot::DISPDATA beforeImage = field;
    const display::FormResult imageResult = display::applyImageDataForm(image, field);
    if (imageResult.ok)
        check(finite({field.rangeMin, field.rangeMax, field.clipPercentile}), "the image range dialog accepted a value that is not finite");
    else
        check(field.rangeMin == beforeImage.rangeMin && field.rangeMax == beforeImage.rangeMax && !imageResult.error.empty(),
              "a refused image range dialog changed the field or gave no reason");

    display::ContourForm contour = display::contourFormOf(field);
    // Pointers to the edits let one loop fill them; their order here decides which input line goes
    // to which edit.
    for (std::string* edit : {&contour.minValue, &contour.maxValue, &contour.increment, &contour.numberOfContours,
                              &contour.labelInterval, &contour.labelFormat})
        *edit = lines.next();
    const display::FormResult contourResult = display::applyContourForm(contour, field);
    if (contourResult.ok) {
        const fields::CONTOUR_PARAS& c = field.contour;
        // The sign of NumberOfContours is tested before the cast: -1 turned into std::size_t would
        // be a huge number, and the && stops before that happens.
        check(finite({c.MinLevel, c.MaxLevel, c.Increment}) && c.Increment >= 0 && c.NumberOfContours >= 0
                  && std::size_t(c.NumberOfContours) <= fields::kMaxContourLevels && c.LabelInterval >= 0,
              "the contour dialog accepted a value out of range");
        // Levels are listed only for an accepted form, since the checks above are what bound their
        // number.
        const std::vector<float> levels = fields::contourLevels(c);
        check(levels.size() <= fields::kMaxContourLevels, "more contour levels than are ever traced");
        for (const float level : levels)
            check(std::isfinite(level), "a contour level that is not finite");
    } else {
        check(!contourResult.error.empty(), "a refused contour dialog gave no reason");
    }

    // Declarators are initialised from left to right, so a, b and c take successive lines. As
    // arguments of one call the reads would have no fixed order.
    const std::string a = lines.next(), b = lines.next(), c = lines.next();
    const display::StrictValues<3> three = display::readStrict3(a, b, c);
    if (three.error.empty())
        check(finite({three.values[0], three.values[1], three.values[2]}), "a strict reading that is not finite");
    (void)display::readStrict2(a, b);
    (void)display::partnerText(a, -1.5e7, false);
    (void)display::partnerText(b, 2.0e6, true);

    // The braces zero the header, so the creep fields not set below start from zero rather than
    // from leftover memory.
    KELVOR2DRUNHEADER header{};
    header.CreepV1 = 1e-9f;
    header.CreepN1 = 3;
    // Taken before the edits, since applyCreepTexts is given both the texts as shown and the texts
    // as typed.
    const std::array<std::string, display::kCreepEdits> shown = display::creepTexts(header);
    std::array<std::string, display::kCreepEdits> edited;
    for (std::string& edit : edited)
        edit = lines.next();
    display::applyCreepTexts(header, shown, edited);
    // There is no accept or refuse result here, so the header must be finite whatever was typed.
    check(finite({header.CreepV1, header.CreepV2, header.CreepTotalTime, header.CreepMinStep, header.CreepMaxStep}),
          "a creep parameter that is not finite");

    // The number is stepped both ways and turned back into text whatever its size; only a crash or
    // a sanitizer report would show a failure here.
    const int cycles = display::cycleNumberFromText(lines.next());
    (void)display::steppedCycleNumber(cycles, 1);
    (void)display::steppedCycleNumber(cycles, -1);
    (void)display::cycleText(cycles);

    display::RotationTexts rotation;
    rotation.angle = lines.next();
    rotation.originX = lines.next();
    rotation.originY = lines.next();
    const display::RotationReadBack turned = display::readRotationDialog(rotation);
    if (turned.ok)
        check(finite({turned.choice.degrees, turned.choice.originX, turned.choice.originY}), "a rotation that is not finite");

    display::PrintSettings print;
    // Comes before openingFields, which builds the dialog's texts from these settings.
    display::takeFirstPrintSettings(print, true, 150);
    display::PrintDialogFields fields = display::openingFields(print);
    fields.changeBoth = lines.flag();
    for (const display::PrintEdit edit : {display::PrintEdit::Width, display::PrintEdit::Height, display::PrintEdit::WScale,
                                          display::PrintEdit::HScale}) {
        // A reference, so the typed line lands in the form itself and applyEdit finds it there.
        // The last branch takes whatever is left: a further PrintEdit added to the loop would
        // write to hScale unless it gets its own branch.
        std::string& text = edit == display::PrintEdit::Width    ? fields.width
                            : edit == display::PrintEdit::Height ? fields.height
                            : edit == display::PrintEdit::WScale ? fields.wScale
                                                                 : fields.hScale;
        // Each text is applied before the next is typed, so a later edit meets the fields as the
        // earlier ones left them.
        text = lines.next();
        (void)display::applyEdit(fields, edit, 12.5, 8.0);
    }
    display::applyChangeBoth(fields, 12.5, 8.0);
    return 0;
}
