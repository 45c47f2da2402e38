// SPDX-License-Identifier: GPL-3.0-or-later
// Conversions between the device context vocabulary and Qt's colours and fonts.
#pragma once

#include "device/Gdi.h"
#include "device/LogFont.h"

#include <QColor>
#include <QFont>

namespace k2d::device {

// Opaque Qt colour of a 0x00BBGGRR value.
QColor toQColor(COLORREF colour);
// 0x00BBGGRR value of a Qt colour (alpha dropped).
COLORREF fromQColor(const QColor& colour);
// Qt font of a logical font: pixel size from lfHeight (negative = character height, positive = cell height),
// weight, italic, underline, strike-out, width as stretch; an unknown face falls back through fontconfig
// ("Arial" becomes its metric twin). Escapement is not part of a QFont; the device context rotates.
QFont toQFont(const LogFont& font);
// Logical font of a Qt font for a device of `dpi` dots per inch (negative lfHeight, the character height).
LogFont fromQFont(const QFont& font, int dpi);

} // namespace k2d::device
