// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModelTestSupport.h"

#include "model/JsonWriter.h"
#include "model/ModelJson.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>

using namespace k2d::model;
using namespace k2d::model::testing;

// Checks the JSON text made from a model: one whole document, the two empty lists, single numbers
// and escaped titles. The model tests fill a PropertyParams, pass it to modelToJson and cut the
// value they want out of the text by searching for its key. The last test calls appendDouble and
// ObjectWriter directly, with no model in between.
TEST(ModelJson, FieldsInRecordOrder)
{
    const std::string expected = R"json({
  "Title": "Model Design",
  "XLabel": "X-Axis (m)",
  "YLabel": "Y-Axis (m)",
  "Symmetry": 0,
  "SymX": 0,
  "SymY": 0,
  "Poisson": 0.25,
  "Young": 4e+10,
  "Gic": 50,
  "Giic": 1000,
  "rphi": 30,
  "rcoh": 2e+09,
  "sigt": 1e+09,
  "IWindow": [0, 0, 0, 0],
  "Fractures": [
    {
      "kn": 1e+13,
      "ks": 1e+13,
      "coh": 0,
      "phi": 30
    }
  ],
  "xll": -4,
  "yll": -4,
  "xur": 4,
  "yur": 4,
  "numx": 30,
  "numy": 30,
  "sxx": -1.5e+07,
  "syy": -7.5e+07,
  "sxy": 0,
  "Cycles": 1000,
  "Objects": [
    {
      "X1": -1,
      "Y1": 1,
      "X2": 1,
      "Y2": -1,
      "Ang1": 0,
      "Ang2": 0,
      "Kind": 5,
      "Colour": 16711680,
      "Selected": 1,
      "nume": 10,
      "bvs": 0,
      "bvn": 0,
      "mat": 1,
      "kode": 1
    }
  ]
})json";
    EXPECT_EQ(modelToJson(defaultWithOneFracture()), expected);

    // A default model already holds one fracture, so the list must be cleared before the empty
    // form, [] on one line, can appear.
    PropertyParams empty;
    empty.Fractures.clear();
    const std::string text = modelToJson(empty);
    EXPECT_NE(text.find("\"Fractures\": [],"), std::string::npos);
    EXPECT_NE(text.find("\"Objects\": []\n}"), std::string::npos);
}

TEST(ModelJson, RealsReadBackToTheSameFloat)
{
    // The list goes to the ends of the float range: the largest finite value, the smallest normal
    // one, a denormal and negative zero.
    const float values[] = {0.1f, 1e13f, 1.2345678f, -7.5e7f, 3.4028235e38f, 1.17549435e-38f, 1e-45f, -0.0f};
    for (float value : values) {
        PropertyParams model;
        model.SymX = value;
        const std::string text = modelToJson(model);
        // The key with its quotes, colon and space is 8 characters long, so this is the first
        // character of the number, and the next comma ends it.
        const std::size_t at = text.find("\"SymX\": ") + 8;
        const std::string number = text.substr(at, text.find(',', at) - at);
        EXPECT_EQ(std::strtof(number.c_str(), nullptr), value) << number;
    }

    PropertyParams model;
    model.SymX = std::numeric_limits<float>::quiet_NaN();
    // A null takes the place of the one bad element, so the array keeps four entries and their
    // positions.
    model.IWindow[2] = -std::numeric_limits<float>::infinity();
    const std::string text = modelToJson(model);
    EXPECT_NE(text.find("\"SymX\": null,"), std::string::npos);
    EXPECT_NE(text.find("\"IWindow\": [0, 0, null, 0],"), std::string::npos);
}

TEST(ModelJson, TextsAreEscaped)
{
    struct Case {
        std::string title;
        const char* json;
    };
    const Case cases[] = {
        {"say \"hi\"", R"("say \"hi\"")"},
        {"C:\\models\\a.dat", R"("C:\\models\\a.dat")"},
        {"two\nlines\ttab\r", R"("two\nlines\ttab\r")"},
        {std::string("\x01\x1f\x7f", 3), R"("\u0001\u001f\u007f")"},
        {"Contrainte \xc3\xa9tendue \xe2\x86\x92 \xf0\x9f\x98\x80", "\"Contrainte \xc3\xa9tendue \xe2\x86\x92 \xf0\x9f\x98\x80\""},
        {"Latin-1 \xe9t\xe9", R"("Latin-1 \u00e9t\u00e9")"},
        {"cut \xc3", R"("cut \u00c3")"},
        {"overlong \xc0\xaf", R"("overlong \u00c0\u00af")"},
    };
    for (const Case& c : cases) {
        PropertyParams model;
        model.Title = c.title;
        const std::string text = modelToJson(model);
        const std::size_t at = text.find("\"Title\": ") + 9;
        // A comma alone could belong to a title, but a raw line break cannot stand in an escaped
        // string, so the pair marks the end of the field.
        EXPECT_EQ(text.substr(at, text.find(",\n", at) - at), c.json);
    }
}

// The writer k2dplot run's report shares: doubles keep every digit, values JSON cannot hold are null.
TEST(JsonWriter, DoublesReadBackAndNonFiniteValuesAreNull)
{
    for (const double value : {0.1, 2638366.484411295, -70.5287787616644, 1e-300, 1.7976931348623157e308}) {
        std::string text;
        json::appendDouble(text, value);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
    }
    std::string text;
    json::ObjectWriter writer(text, 0);
    writer.field("nan", std::numeric_limits<double>::quiet_NaN());
    writer.field("inf", -std::numeric_limits<double>::infinity());
    writer.boolean("yes", true);
    writer.null("none");
    // The text is compared while the writer still exists, so the closing brace has to come from
    // this call and not from the destructor.
    writer.close();
    EXPECT_EQ(text, "{\n  \"nan\": null,\n  \"inf\": null,\n  \"yes\": true,\n  \"none\": null\n}");
}
