// SPDX-License-Identifier: GPL-3.0-or-later
// State of the bridge that its dialogs share with the mailbox exports.
#pragma once

namespace k2d::bridge {

// The owner component given to InitDllApp (a QObject: the application or a top-level widget), or null.
void* ownerComponent();

} // namespace k2d::bridge
