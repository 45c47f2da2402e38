// SPDX-License-Identifier: GPL-3.0-or-later
// The DXF import dialog's rules: what it proposes, what OK refuses, how an import joins the model.
#include "designer/DxfImportRules.h"

#include <gtest/gtest.h>

using namespace k2d;

namespace {

// Feeds small DXF texts through the reader and checks the import dialog's proposals, its refusals
// and the joining of a result to a model. The tests supply entities only, and this helper adds the
// section and end marks around them. A text that cannot be read is reported as a test failure, but
// the drawing is still returned.
model::DxfDrawing drawingOf(const std::string& entities)
{
    const model::DxfReadResult read = model::readDxfText("0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n");
    EXPECT_TRUE(read.ok) << read.error;
    return read.drawing;
}

} // namespace

TEST(DesignDxfRules, TheDialogProposesKindsOffsetAndElementLengthAndRefusesBadEdits)
{
    const model::DxfDrawing drawing =
        drawingOf("0\nLINE\n8\nFault A\n10\n5000\n20\n100\n11\n5040\n21\n100\n"
                  "0\nLINE\n8\nRock\n10\n5000\n20\n80\n11\n5040\n21\n80\n");
    designer::DxfImportTexts t = designer::dxfImportDialogTexts(drawing);
    ASSERT_EQ(t.layers.size(), 2u);
    EXPECT_EQ(t.layers[0].name, "Fault A");
    EXPECT_EQ(t.layers[0].kind, 2);
    EXPECT_EQ(t.layers[0].entities, 1);
    EXPECT_EQ(t.layers[1].kind, 0);
    // The offset proposed moves the middle of the drawing to the origin: x runs from 5000 to 5040,
    // so -5020, and y from 80 to 100, so -90.
    EXPECT_EQ(t.offsetX, "-5020");
    EXPECT_EQ(t.offsetY, "-90");
    EXPECT_EQ(t.elementLength, "1");
    EXPECT_NE(t.note.find("taken as metres"), std::string::npos);

    const designer::DxfImportReadBack good = designer::readDxfImportDialog(t);
    ASSERT_TRUE(good.ok) << good.error;
    EXPECT_EQ(good.options.offset, (std::array<double, 2>{-5020, -90}));

    // A pointer to the member lets each row spoil one field and leave the other proposals valid,
    // so the error and the control can only come from that field.
    const struct {
        std::string designer::DxfImportTexts::*field;
        const char* text;
        const char* error;
        const char* control;
    } cases[] = {
        {&designer::DxfImportTexts::units, "abc", "Metres per unit: 'abc' is not a valid floating point value", "UnitsEdit"},
        {&designer::DxfImportTexts::scale, "-2", "Scale: '-2' is not above zero", "ScaleEdit"},
        {&designer::DxfImportTexts::offsetX, "", "Offset x: ", "OffsetXEdit"},
        {&designer::DxfImportTexts::offsetY, "1e40", "Offset y: '1e40' is not a valid floating point value", "OffsetYEdit"},
        {&designer::DxfImportTexts::elementLength, "0", "Element length: '0' is not above zero", "ElementLengthEdit"},
    };
    for (const auto& c : cases) {
        designer::DxfImportTexts bad = t;
        bad.*c.field = c.text;
        const designer::DxfImportReadBack back = designer::readDxfImportDialog(bad);
        EXPECT_FALSE(back.ok);
        // Compares only the beginning of the message, so the empty offset's row need not spell out
        // the rest.
        EXPECT_EQ(back.error.rfind(c.error, 0), 0u) << back.error;
        EXPECT_EQ(back.control, c.control);
    }
}

TEST(DesignDxfRules, AnImportIsAppendedAndTheWindowJoinsTheOneBefore)
{
    model::DxfImportOptions options;
    options.elementLength = 1;
    const model::DxfImportResult result = model::importDxf(drawingOf("0\nLINE\n8\nA\n10\n0\n20\n0\n11\n20\n21\n0\n"), options);
    ASSERT_TRUE(result.ok) << result.error;
    model::PropertyParams empty;
    designer::applyDxfImport(result, true, empty);
    ASSERT_EQ(empty.Objects.size(), 1u);
    // The line runs from 0 to 20 at y = 0, and the window leaves 5 units around it. The y range
    // gets its height from that margin alone, as the line has none.
    EXPECT_EQ((std::array<float, 4>{empty.xll, empty.yll, empty.xur, empty.yur}),
              (std::array<float, 4>{-5, -5, 25, 5}));

    model::PropertyParams drawn;
    model::ModelInfo edge = model::makeDrawnObject(model::ModelKind::Edge);
    drawn.addObject(edge);
    designer::applyDxfImport(result, true, drawn);
    ASSERT_EQ(drawn.Objects.size(), 2u);
    // Neither the object already drawn nor the imported one may be left selected.
    EXPECT_EQ(drawn.Objects[0].Selected, 0);
    EXPECT_EQ(drawn.Objects[1].Selected, 0);
    EXPECT_EQ((std::array<float, 4>{drawn.xll, drawn.yll, drawn.xur, drawn.yur}), (std::array<float, 4>{-5, -5, 25, 5}));
    // Imports the same result again with the flag off; the right edge must stay at 25.
    designer::applyDxfImport(result, false, drawn);
    EXPECT_EQ(drawn.xur, 25);
    EXPECT_EQ(designer::dxfSummaryLines(result).size(), 2u);
}
