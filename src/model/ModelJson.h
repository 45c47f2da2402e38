// SPDX-License-Identifier: GPL-3.0-or-later
// A JSON picture of a model for tools and scripts.
#pragma once

#include "model/PropertyParams.h"

#include <string>

namespace k2d::model {

// The model as one JSON object, keys in record field order with the records' field names, two-space
// indentation, no final line end. Reals have the shortest digits that read back to the same float; NaN and
// infinities, which JSON cannot hold, appear as null. Texts are escaped; bytes that are not UTF-8 are taken
// as Latin-1 characters.
std::string modelToJson(const PropertyParams& model);

} // namespace k2d::model
