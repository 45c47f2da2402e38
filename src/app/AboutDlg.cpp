#include "app/AboutDlg.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#ifndef K2D_VERSION_MAJOR
#define K2D_VERSION_MAJOR 0
#define K2D_VERSION_MINOR 1
#endif

namespace k2d::app {

TAboutDlg::TAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("About Kelvor2D");
    auto* layout = new QVBoxLayout(this);
    auto* name = new QLabel("<h2>Kelvor2D</h2>Two-dimensional fracture modelling in rock", this);
    name->setAlignment(Qt::AlignCenter);
    auto* version = new QLabel(versionText(), this);
    version->setObjectName("VersionLabel");
    version->setAlignment(Qt::AlignCenter);
    auto* ok = new QPushButton("OK", this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(name);
    layout->addWidget(version);
    layout->addWidget(ok, 0, Qt::AlignCenter);
}

QString TAboutDlg::versionText()
{
    return QString("Version %1.%2").arg(K2D_VERSION_MAJOR).arg(K2D_VERSION_MINOR);
}

} // namespace k2d::app
