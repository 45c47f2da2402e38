// SPDX-License-Identifier: GPL-3.0-or-later
// The About box: the program's picture, its version and an OK button.
#pragma once

#include <QDialog>

namespace k2d::app {

class TAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit TAboutDlg(QWidget* parent = nullptr);

    // "Version " followed by the major and minor version.
    static QString versionText();

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace k2d::app
